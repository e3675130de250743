// afxdlg.h - dialogs from templates and dialog data exchange.
//
//   class CMyPage : public CDialog
//   {
//   public:
//       CMyPage(CWnd* pParent = NULL) : CDialog(IDD, pParent) {}
//       BOOL Create(CWnd* pParentWnd) { return CDialog::Create(IDD, pParentWnd); }  // modeless
//   protected:
//       virtual void DoDataExchange(CDataExchange* pDX)
//       {
//           DDX_Control(pDX, 1004, m_btnIdentify);
//           DDX_Text(pDX, 1003, m_strCode);
//           DDV_MaxChars(pDX, m_strCode, 4);
//       }
//       virtual BOOL OnInitDialog();  // CDialog::OnInitDialog does the first UpdateData(FALSE)
//       virtual void OnOK();          // Enter; the default ends a modal run with IDOK
//       virtual void OnCancel();      // Esc and close requests; the default ends with IDCANCEL
//   };
//
// One static dialog procedure serves every dialog: the object travels in the create call's
// lParam, is kept in the window's DWLP_USER slot and receives every later message through its
// message map. DoModal runs the one message loop of the application; it also gives modeless
// dialogs of the same thread their keyboard navigation (Tab, Enter, Esc).
#pragma once

#include "afxwin.h"

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual ~CDialog() {}

    // Operations
    // Creates and shows the dialog (its template must be WS_VISIBLE), runs the message loop until
    // EndDialog and returns the EndDialog result, or -1 when the window could not be created.
    virtual INT_PTR DoModal();

    // Creates the dialog as a modeless window owned by pParentWnd; TRUE when the window exists.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);

    void EndDialog(int nResult);

    // Overridables
    virtual BOOL OnInitDialog();

protected:
    virtual void OnOK();
    virtual void OnCancel();

private:
    // Implementation
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT nMessage, WPARAM wParam, LPARAM lParam);
    static BOOL PreTranslateMessage(MSG* pMsg);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    BOOL m_bEndModal;
    int m_nModalResult;
};

// The message that the framework's message loop (DoModal) took from the queue last: in a handler
// that the loop dispatched to, the one it runs for. NULL before the loop took any.
const MSG* AfxGetCurrentMessage();

// The state of one UpdateData call. A failed validation sets m_bFail; the exchanges after it do
// nothing, and UpdateData returns FALSE.
class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(NULL),
          m_bFail(FALSE)
    {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;  // the control of the latest DDX_ call, for the DDV_ call after it
    BOOL m_bFail;

    // The control nIDC of the dialog, remembered as the last control.
    HWND PrepareCtrl(int nIDC);
};

// The text of control nIDC and value, in the direction of pDX. A control's text that cannot be
// read whole (ReadWindowText) leaves value empty and fails the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

// Attaches rControl to control nIDC on the first exchange.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// To the controls: limits the last control to nChars characters (EM_LIMITTEXT).
// From the controls: fails when value is longer than nChars.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
