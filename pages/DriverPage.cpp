#include "pages/DriverPage.h"

#include <stdlib.h>

#include "engine/DriverPackage.h"
#include "engine/InstallFolder.h"
#include "pages/AccessPage.h"
#include "pages/PageHandoff.h"
#include "pages/SetupRun.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CDriverPage, CDialog)
    ON_BN_CLICKED(IDC_DRIVER_EXIT, &CDriverPage::OnExit)
    ON_BN_CLICKED(IDC_DRIVER_NEXT, &CDriverPage::OnNext)
END_MESSAGE_MAP()

CDriverPage::CDriverPage(CWnd* pParent)
    : CDialog(IDD_DRIVER, pParent), m_strDriverPath(DriverFolderOf(kDefaultInstallFolder)),
      m_pAccessPage(NULL)
{}

BOOL CDriverPage::Create(CWnd* pParentWnd)
{
    return CDialog::Create(IDD_DRIVER, pParentWnd);
}

void CDriverPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DRIVER_PATH, m_editDriverPath);
    DDX_Text(pDX, IDC_DRIVER_PATH, m_strDriverPath);
    DDX_Text(pDX, IDC_DRIVER_LABEL, m_strDriverLabel);
}

BOOL CDriverPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString& strInstallFolder = GetSetupRun()->m_strInstallFolder;
    m_strDriverPath = DriverFolderOf(strInstallFolder);
    m_strDriverLabel.Format("Default Driver Path %s !!", (const char*)m_strDriverPath);
    UpdateData(FALSE);
    return TRUE;
}

// The driver setup program's window comes up where the user is clicking and typing: it starts
// only once the rest of a double-click aimed at "Next  >>" has come and gone and no key pressed
// since is held (its auto-repeat would press the program's default button). Held for minutes,
// such a key keeps the program from starting for minutes, with the access page on screen and
// not reacting, until it is let go. pContext: the AFX_STEP_INPUT of the click or key on
// "Next  >>".
static void WaitOutQuickInputBeforeSetup(void* pContext)
{
    AfxWaitOutQuickInput(static_cast<const AFX_STEP_INPUT*>(pContext));
}

// A second start of the installer brings the driver setup program forward while it runs.
static void PublishDriverSetup(void*, DWORD dwProcessId)
{
    GetSetupRun()->OnAwaitedProgram(dwProcessId);
}

// The access page comes on screen first; it reacts once the driver setup program has ended.
void CDriverPage::OnNext()
{
    // Read first: the hand-off takes messages from the queue, and the time and the keyboard
    // state with them.
    AFX_STEP_INPUT input;
    AfxGetStepInput(&input);
    HandOffToPage(this, m_pAccessPage, IDC_DRIVER_NEXT);

    DriverPackageResult result = {0, FALSE, FALSE};
    // The folder as the path field shows it, when it fits a MAX_PATH buffer with its terminator.
    // A text too long for a path is not cut into another folder: then nothing is installed.
    CString strDriverFolder;
    if (ReadWindowText(m_editDriverPath, strDriverFolder, MAX_PATH - 1))
    {
        DriverSetupWatch watch = {WaitOutQuickInputBeforeSetup, PublishDriverSetup, &input};
        result = InstallDriverPackage(strDriverFolder, &watch);
        GetSetupRun()->OnAwaitedProgram(0);  // it has ended
    }
    InstallReport& report = GetSetupRun()->m_report;
    report.dwDriverFilesMissing = kDriverPackageItemBits & ~result.dwWholeItems;
    report.bDriverSetupNotStarted = !result.bSetupStarted;
    report.bDriverSetupInUse = result.bSetupInUse;

    // The access page becomes usable only now. Clicks and keys given while the installer waited,
    // or quickly after, were meant for the page that was on screen before: the second click of a
    // double-click on "Next  >>" would otherwise land on the access page's button in the same
    // place. (When nothing was installed above, no time passed, and the hand-off's own discard
    // holds.)
    DiscardInputAimedBefore(m_pAccessPage);
}

void CDriverPage::OnExit()
{
    exit(0);
}
