#include "tests/afx/ClickCountingDialog.h"

#include "tests/afx/AfxTestDialogs.h"

CClickCountingDialog::CClickCountingDialog() : CDialog(IDD_AFX_TEST), m_nClicks(0) {}

BEGIN_MESSAGE_MAP(CClickCountingDialog, CDialog)
    ON_BN_CLICKED(IDC_AFX_NEXT, &CClickCountingDialog::OnNext)
END_MESSAGE_MAP()
