#include "app/SetupApp.h"

#include "pages/WelcomePage.h"
#include "res/resource.h"

CSetupApp theApp;

BEGIN_MESSAGE_MAP(CSetupApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CSetupApp::CSetupApp()
{
}

BOOL CSetupApp::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControlsStatic();

    // The welcome page's modal run is the installer's only message loop; it serves every later
    // page too and ends only with the process, through "Exit".
    CWelcomePage page;
    m_pMainWnd = &page;
    page.DoModal();
    m_pMainWnd = NULL;
    return FALSE;
}
