#include "afxwin.h"

// The one application object and the framework's ways to reach it from anywhere.

static CWinApp* s_pApp;

CWinApp::CWinApp() : m_hInstance(NULL), m_pMainWnd(NULL)
{
    s_pApp = this;
}

CWinApp::~CWinApp()
{
    if (s_pApp == this)
        s_pApp = NULL;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp* AfxGetApp()
{
    return s_pApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    return s_pApp != NULL && s_pApp->m_hInstance != NULL ? s_pApp->m_hInstance
                                                         : ::GetModuleHandleA(NULL);
}
