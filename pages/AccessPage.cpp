#include "pages/AccessPage.h"

#include <stdlib.h>
#include <string.h>

#include "AccessCode.h"
#include "engine/MainProgram.h"
#include "engine/Settings.h"
#include "pages/DeveloperDonePage.h"
#include "pages/InstallReport.h"
#include "pages/PageHandoff.h"
#include "pages/ServiceDonePage.h"
#include "pages/SetupRun.h"
#include "res/resource.h"

static const char kCodeRejected[] = "Passwd is not correct.. Retry to enter the passwd";
static const char kCodeRejectedCaption[] = "Passwd Error";

BEGIN_MESSAGE_MAP(CAccessPage, CDialog)
    ON_BN_CLICKED(IDC_ACCESS_IDENTIFY, &CAccessPage::OnIdentify)
    ON_BN_CLICKED(IDC_ACCESS_NEXT, &CAccessPage::OnNext)
    ON_BN_CLICKED(IDC_ACCESS_EXIT, &CAccessPage::OnExit)
END_MESSAGE_MAP()

BOOL IsAccessCodeAccepted(const char* pszEntered, const char* pszCode)
{
    return strstr(pszEntered, pszCode) != NULL;
}

CAccessPage::CAccessPage(CWnd* pParent)
    : CDialog(IDD_ACCESS, pParent), m_pServiceDonePage(NULL), m_pDeveloperDonePage(NULL)
{}

BOOL CAccessPage::Create(CWnd* pParentWnd)
{
    return CDialog::Create(IDD_ACCESS, pParentWnd);
}

void CAccessPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ACCESS_IDENTIFY, m_btnIdentify);
    DDX_Control(pDX, IDC_ACCESS_NEXT, m_btnNext);
    DDX_Text(pDX, IDC_ACCESS_CODE, m_strCode);
    DDV_MaxChars(pDX, m_strCode, 4);
}

BOOL CAccessPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

// The developer installation, once the access code is accepted; a refused code leaves the page
// waiting with the typed text in place.
void CAccessPage::OnIdentify()
{
    m_btnNext.EnableWindow(FALSE);
    UpdateData(TRUE);
    if (!IsAccessCodeAccepted(m_strCode, KAVRINTO_ACCESS_CODE))
    {
        AfxMessageBox(m_hWnd, kCodeRejected, kCodeRejectedCaption, MB_OK);
        m_btnNext.EnableWindow(TRUE);
        return;
    }
    FinishRun("1");
    HandOffToPage(this, m_pDeveloperDonePage, IDC_ACCESS_CODE);
}

// The service-centre installation; whatever the code field holds is ignored.
void CAccessPage::OnNext()
{
    m_btnIdentify.EnableWindow(FALSE);
    FinishRun("0");
    HandOffToPage(this, m_pServiceDonePage, IDC_ACCESS_CODE);
}

// The run's last step, before the completion page comes: the installation of mode pszMode, then
// the report of whatever of the whole run did not happen.
void CAccessPage::FinishRun(const char* pszMode)
{
    InstallForMode(pszMode);
    CSetupRun* pRun = GetSetupRun();
    ShowInstallReport(m_hWnd, pRun->m_report, pRun->m_strInstallFolder);
}

// Stores the mode and installs the main program into the folder this run prepared.
void CAccessPage::InstallForMode(const char* pszMode)
{
    CSetupRun* pRun = GetSetupRun();
    InstallReport& report = pRun->m_report;
    if (!WriteSetting(HKEY_CURRENT_USER, kSettingsKey, kModeValue, pszMode))
        report.bSettingNotStored = TRUE;
    MainProgramResult result = InstallMainProgram(pRun->m_strInstallFolder);
    report.bProgramMissing = !result.bProgramWhole;
    report.bShortcutMissing = !result.bShortcutSaved;
}

void CAccessPage::OnExit()
{
    exit(0);
}
