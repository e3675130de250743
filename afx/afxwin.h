// afxwin.h - windows and the application object of the framework layer.
//
//   CWnd        a non-owning wrapper of an HWND (m_hWnd); thin forwards to user32.
//   CEdit       a CWnd for an edit control.
//   CButton     a CWnd for a button.
//   CPaintDC    BeginPaint in its constructor, EndPaint in its destructor.
//   CWinApp     the one application object: derive, override InitInstance, define one global.
//
//   class CMyApp : public CWinApp { public: virtual BOOL InitInstance(); };
//   CMyApp theApp;                        // WinMain (afx/appmain.cpp) runs theApp.InitInstance()
//
// Wrappers never destroy their window. GetDlgItem gives each call a wrapper of its own, by value:
//   CWnd wndNext = GetDlgItem(1002);
//   if (wndNext.m_hWnd != NULL) wndNext.EnableWindow(FALSE);
#pragma once

#include <windows.h>

#include "afxmsg.h"
#include "afxstr.h"

class CDataExchange;

class CWnd : public CCmdTarget
{
public:
    CWnd() : m_hWnd(NULL), m_bPassToDefault(FALSE) {}

    // Attributes
    HWND m_hWnd;
    operator HWND() const { return m_hWnd; }

    // Operations
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    void SetActiveWindow() { ::SetActiveWindow(m_hWnd); }
    void GetClientRect(RECT* pRect) const { ::GetClientRect(m_hWnd, pRect); }
    HICON SetIcon(HICON hIcon, BOOL bBigIcon)
    {
        return (HICON)SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, (LPARAM)hIcon);
    }
    LRESULT SendMessage(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendMessageA(m_hWnd, nMessage, wParam, lParam);
    }

    // A wrapper of the child control nID; its m_hWnd is NULL when this window has none.
    CWnd GetDlgItem(int nID) const;

    // Dialog data exchange: FALSE moves members to controls, TRUE moves controls to members and
    // validates. Returns FALSE when validation failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

protected:
    // Overridables
    virtual void DoDataExchange(CDataExchange* pDX);

    // Default handlers for the mapped messages: leave the message to the system.
    afx_msg void OnPaint() { Default(); }
    afx_msg HCURSOR OnQueryDragIcon()
    {
        Default();
        return NULL;
    }

protected:
    // Implementation
    // Called from a handler: after it returns, the system's default processing runs as well.
    void Default() { m_bPassToDefault = TRUE; }
    BOOL m_bPassToDefault;
};

class CEdit : public CWnd
{
};

class CButton : public CWnd
{
};

class CPaintDC
{
public:
    explicit CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }
    ~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }

    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

    HDC m_hDC;
    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
    CPaintDC(const CPaintDC&);
    CPaintDC& operator=(const CPaintDC&);
};

class CWinApp : public CCmdTarget
{
public:
    // The installer shows its application name nowhere, so the object holds none.
    CWinApp();
    virtual ~CWinApp();

    // Attributes
    HINSTANCE m_hInstance;
    CWnd* m_pMainWnd;

    // Overridables
    // Returns FALSE to end the application at once, which is all a dialog application does.
    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return 0; }

    // Operations
    // Three-dimensional control drawing is built into every system this runs on: nothing to do.
    BOOL Enable3dControlsStatic() { return TRUE; }

    // ID_HELP: the installer ships no help file, so there is nothing to open.
    afx_msg void OnHelp() {}

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();

// Dialogs here host no ActiveX controls: nothing to enable.
inline void AfxEnableControlContainer() {}
