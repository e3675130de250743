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
