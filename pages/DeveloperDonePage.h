// The developer completion page (template 131): shown after an accepted access code; its message
// stays until "Exit" ends the run.
#pragma once

#include "afx/afx.h"

class CDeveloperDonePage : public CDialog
{
public:
    CDeveloperDonePage(CWnd* pParent = NULL);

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
