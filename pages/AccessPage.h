// The access page (template 130): chooses the service-centre installation ("Next  >>") or, with
// the developer access code, the developer installation ("Identify && Next >>"); stores the mode,
// installs the main program and hands over to the matching completion page.
#pragma once

#include "afx/afx.h"

class CDeveloperDonePage;
class CServiceDonePage;

class CAccessPage : public CDialog
{
public:
    CAccessPage(CWnd* pParent = NULL);

    CServiceDonePage* m_pServiceDonePage;
    CDeveloperDonePage* m_pDeveloperDonePage;
    CButton m_btnIdentify;
    CButton m_btnNext;
    CString m_strCode;

    virtual BOOL Create(CWnd* pParentWnd);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel() {}

    afx_msg void OnIdentify();
    afx_msg void OnNext();
    afx_msg void OnExit();

    void FinishRun(const char* pszMode);
    void InstallForMode(const char* pszMode);

    DECLARE_MESSAGE_MAP()
};

// TRUE when the access code pszCode occurs anywhere in pszEntered, letter case counting. The page
// passes the build's developer access code.
BOOL IsAccessCodeAccepted(const char* pszEntered, const char* pszCode);
