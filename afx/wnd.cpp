#include "afxdlg.h"

// CWnd: the operations that need more than a one-line forward.

CWnd CWnd::GetDlgItem(int nID) const
{
    CWnd wndControl;
    wndControl.m_hWnd = ::GetDlgItem(m_hWnd, nID);
    return wndControl;
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFail;
}

void CWnd::DoDataExchange(CDataExchange*) {}
