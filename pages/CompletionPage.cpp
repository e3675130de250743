#include "pages/CompletionPage.h"

BOOL InitCompletionPage(CDialog& page, CString& strMessage, const char* pszMessage)
{
    // The framework's own, not the page's override that called this.
    page.CDialog::OnInitDialog();
    strMessage = pszMessage;
    page.UpdateData(FALSE);
    return TRUE;
}
