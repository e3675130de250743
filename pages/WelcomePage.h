// The welcome page (template 102): names the product, shows its picture and chooses the install
// folder. It is the application's main window and runs modally; "Next  >>" prepares the folders
// and hands over to the driver page.
#pragma once

#include "afx/afx.h"

class CDriverPage;

class CWelcomePage : public CDialog
{
public:
    CWelcomePage(CWnd* pParent = NULL);

    CDriverPage* m_pDriverPage;
    CString m_strInfo;
    CString m_strPath;
    HICON m_hIcon;
    BOOL m_bBrowserOpen;  // while "Browse" waits for its folder browser
    HWND m_hWndBrowser;   // that browser's window, once it has come

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel() {}

    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnNext();
    afx_msg void OnExit();
    afx_msg void OnBrowse();

    BOOL PrepareInstallFolders();

    DECLARE_MESSAGE_MAP()
};

// Runs the shell's folder browser over My Computer. pszPath is a MAX_PATH buffer: it receives the
// chosen folder, stays empty for an item without a file-system path or with one that does not
// fit, and unchanged on cancel. *phBrowser, unless phBrowser is NULL, receives the browser's
// window once it has come, while it is open.
// Nonzero when the user chose an item. COM is initialised for the browser, in a single-threaded
// apartment, and uninitialised after it: the caller's COM state is the same afterwards. The
// calling thread is not in the multithreaded apartment, where the browser fails.
int BrowseInstallFolder(HWND hwndOwner, char* pszPath, HWND* phBrowser = NULL);

// The browser's callback. lpData: NULL, or where the browser's window is put when it has come.
int CALLBACK BrowseFolderCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
