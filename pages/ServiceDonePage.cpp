#include "pages/ServiceDonePage.h"

#include <stdlib.h>

#include "pages/CompletionPage.h"
#include "res/resource.h"

static const char kMessage[] = "\r\n\r\n\r\n KAVRINTO Install Complete for ServiceCenter";

BEGIN_MESSAGE_MAP(CServiceDonePage, CDialog)
    ON_BN_CLICKED(IDC_SVCDONE_EXIT, &CServiceDonePage::OnExit)
END_MESSAGE_MAP()

CServiceDonePage::CServiceDonePage(CWnd* pParent) : CDialog(IDD_SERVICE_DONE, pParent) {}

BOOL CServiceDonePage::Create(CWnd* pParentWnd)
{
    return CDialog::Create(IDD_SERVICE_DONE, pParentWnd);
}

void CServiceDonePage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SVCDONE_MESSAGE, m_strMessage);
}

BOOL CServiceDonePage::OnInitDialog()
{
    return InitCompletionPage(*this, m_strMessage, kMessage);
}

void CServiceDonePage::OnExit()
{
    exit(0);
}
