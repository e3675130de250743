// The driver page (template 129): shows where the driver package goes and, on "Next  >>", hands
// over to the access page and installs the driver package.
#pragma once

#include "afx/afx.h"

class CAccessPage;

class CDriverPage : public CDialog
{
public:
    CDriverPage(CWnd* pParent = NULL);

    CEdit m_editDriverPath;
    CString m_strDriverPath;
    CString m_strDriverLabel;
    CAccessPage* m_pAccessPage;

    virtual BOOL Create(CWnd* pParentWnd);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel() {}

    afx_msg void OnNext();
    afx_msg void OnExit();

    DECLARE_MESSAGE_MAP()
};
