#include "app/SetupApp.h"

#include "app/SafeDllLoading.h"
#include "app/SingleInstance.h"
#include "pages/WelcomePage.h"
#include "res/resource.h"

CSetupApp theApp;

BEGIN_MESSAGE_MAP(CSetupApp, CSetupRun)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

// Runs during static initialisation, before anything can load a DLL on demand.
CSetupApp::CSetupApp()
{
    RestrictDllSearchPath();
}

BOOL CSetupApp::InitInstance()
{
    // A second start while an installer runs only brings that one to the front, and the process
    // ends with exit code 0.
    if (!ClaimOnlyInstallerInSession())
    {
        BringRunningInstallerToFront();
        return FALSE;
    }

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

void CSetupApp::OnAwaitedProgram(DWORD dwProcessId)
{
    PublishAwaitedProgram(dwProcessId);
}
