#include "pages/DeveloperDonePage.h"

#include <stdlib.h>

#include "pages/CompletionPage.h"
#include "res/resource.h"

static const char kMessage[] = "\r\n\r\n\r\n KAVRINTO Install Complete for Development ";

BEGIN_MESSAGE_MAP(CDeveloperDonePage, CDialog)
    ON_BN_CLICKED(IDC_DEVDONE_EXIT, &CDeveloperDonePage::OnExit)
END_MESSAGE_MAP()

CDeveloperDonePage::CDeveloperDonePage(CWnd* pParent) : CDialog(IDD_DEVELOPER_DONE, pParent) {}

BOOL CDeveloperDonePage::Create(CWnd* pParentWnd)
{
    return CDialog::Create(IDD_DEVELOPER_DONE, pParentWnd);
}

void CDeveloperDonePage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DEVDONE_MESSAGE, m_strMessage);
}

BOOL CDeveloperDonePage::OnInitDialog()
{
    return InitCompletionPage(*this, m_strMessage, kMessage);
}

void CDeveloperDonePage::OnExit()
{
    exit(0);
}
