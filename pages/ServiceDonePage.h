// The service-centre completion page (template 132): shown after the access page's "Next  >>";
// its message stays until "Exit" ends the run.
#pragma once

#include "afx/afx.h"

class CServiceDonePage : public CDialog
{
public:
    CServiceDonePage(CWnd* pParent = NULL);

    CString m_strMessage;

    virtual BOOL Create(CWnd* pParentWnd);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel() {}

    afx_msg void OnExit();

    DECLARE_MESSAGE_MAP()
};
