#include "afxdlg.h"

#include <string.h>

#include "afxlatercalls.h"
#include "afxtext.h"

namespace {

MSG s_msgCurrent;
BOOL s_bAnyMessage;

}  // namespace

const MSG* AfxGetCurrentMessage()
{
    return s_bAnyMessage ? &s_msgCurrent : NULL;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd), m_bEndModal(FALSE), m_nModalResult(-1)
{}

INT_PTR CDialog::DoModal()
{
    HWND hWndParent = m_pParentWnd != NULL ? m_pParentWnd->m_hWnd : NULL;
    if (::CreateDialogParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), hWndParent,
                             DialogProc, (LPARAM)this) == NULL)
        return -1;

    // The owner is disabled for the modal run, as for a dialog box.
    BOOL bParentEnabled = hWndParent != NULL && ::IsWindowEnabled(hWndParent);
    if (bParentEnabled)
        ::EnableWindow(hWndParent, FALSE);

    m_bEndModal = FALSE;
    MSG msg;
    while (!m_bEndModal)
    {
        BOOL bGot = ::GetMessageA(&msg, NULL, 0, 0);
        if (bGot == 0)
        {
            ::PostQuitMessage((int)msg.wParam);  // leave WM_QUIT for whoever runs next
            break;
        }
        if (bGot == -1)
            break;
        s_msgCurrent = msg;
        s_bAnyMessage = TRUE;
        if (!PreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }

    if (bParentEnabled)
        ::EnableWindow(hWndParent, TRUE);
    ::DestroyWindow(m_hWnd);
    m_hWnd = NULL;
    return m_nModalResult;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Keyboard navigation for whichever dialog of ours holds the window the message is for.
    if (pMsg->hwnd == NULL)
        return FALSE;
    HWND hWndRoot = AfxGetRootWindow(pMsg->hwnd);
    if (hWndRoot == NULL || ::GetWindowLongPtrA(hWndRoot, DWLP_DLGPROC) != (LONG_PTR)DialogProc)
        return FALSE;
    return ::IsDialogMessageA(hWndRoot, pMsg);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    HWND hWndParent = pParentWnd != NULL ? pParentWnd->m_hWnd : NULL;
    return ::CreateDialogParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(nIDTemplate), hWndParent,
                                DialogProc, (LPARAM)this) != NULL;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEndModal = TRUE;
    ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the modal loop so that it sees the flag
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_INITDIALOG)
    {
        CDialog* pDlg = (CDialog*)lParam;
        ::SetWindowLongPtrA(hWnd, DWLP_USER, (LONG_PTR)pDlg);
        pDlg->m_hWnd = hWnd;
        return pDlg->OnInitDialog();
    }
    // Messages before WM_INITDIALOG (WM_SETFONT, ...) find no object yet.
    CDialog* pDlg = (CDialog*)::GetWindowLongPtrA(hWnd, DWLP_USER);
    if (pDlg == NULL)
        return FALSE;
    INT_PTR nResult = pDlg->HandleMessage(nMessage, wParam, lParam);
    if (nMessage == WM_NCDESTROY)
    {
        // The window's last message: the object no longer stands for a window, and nothing
        // reaches the object through the window any more.
        ::SetWindowLongPtrA(hWnd, DWLP_USER, 0);
        pDlg->m_hWnd = NULL;
    }
    return nResult;
}

INT_PTR CDialog::HandleMessage(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // A click that reaches a disabled button does nothing, however it came: a posted BM_CLICK
    // makes even a disabled button report a click (Wine's buttons do), and the buttons a page
    // disables while it works or hands over would otherwise run its work again.
    if (nMessage == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam != 0 &&
        !::IsWindowEnabled((HWND)lParam))
        return TRUE;

    m_bPassToDefault = FALSE;
    LRESULT lResult = 0;
    if (OnWndMsg(nMessage, wParam, lParam, &lResult))
    {
        if (m_bPassToDefault)
            return FALSE;
        if (nMessage == WM_QUERYDRAGICON)
            return lResult;  // one of the messages whose result is the procedure's return value
        ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, lResult);
        return TRUE;
    }

    if (nMessage == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
    {
        // Enter, Esc and close requests arrive as IDOK and IDCANCEL.
        switch (LOWORD(wParam))
        {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        }
        // Commands no page handles go to the application object (ID_HELP).
        CWinApp* pApp = AfxGetApp();
        if (pApp != NULL && pApp->OnWndMsg(nMessage, wParam, lParam, &lResult))
            return TRUE;
    }
    return FALSE;
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    m_hWndLastControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    return m_hWndLastControl;
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bFail)
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        // A text that cannot be read whole is taken as no text, never as a cut one nor as the
        // member's earlier value; the caller learns of it from UpdateData.
        if (!ReadWindowText(hWndCtrl, value))
        {
            value.Empty();
            pDX->m_bFail = TRUE;
        }
    }
    else
    {
        ::SetWindowTextA(hWndCtrl, value);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (pDX->m_bFail)
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (rControl.m_hWnd == NULL)
        rControl.m_hWnd = hWndCtrl;
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bFail)
        return;
    if (pDX->m_bSaveAndValidate)
    {
        if (value.GetLength() > nChars)
            pDX->m_bFail = TRUE;
    }
    else if (pDX->m_hWndLastControl != NULL)
    {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, nChars, 0);
    }
}
