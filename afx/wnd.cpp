#include "afxdlg.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY s_entries[] = { { 0, 0, 0, AfxSig_end, 0 } };
    static const AFX_MSGMAP s_map = { NULL, s_entries };
    return &s_map;
}

BOOL CCmdTarget::OnWndMsg(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    (void)lParam;
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
         pMap = pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL)
    {
        for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->nSig != AfxSig_end; ++pEntry)
        {
            if (pEntry->nMessage != nMessage)
                continue;
            if (nMessage == WM_COMMAND &&
                (pEntry->nCode != HIWORD(wParam) || pEntry->nID != LOWORD(wParam)))
                continue;
            switch (pEntry->nSig)
            {
            case AfxSig_hcv:
                *pResult = (LRESULT)(this->*reinterpret_cast<HCURSOR (CCmdTarget::*)()>(pEntry->pfn))();
                break;
            default:
                (this->*pEntry->pfn)();
                *pResult = 0;
                break;
            }
            return TRUE;
        }
    }
    return FALSE;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    static CWnd s_wndTemp;
    s_wndTemp.m_hWnd = ::GetDlgItem(m_hWnd, nID);
    return s_wndTemp.m_hWnd != NULL ? &s_wndTemp : NULL;
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFail;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

static CWinApp* s_pApp;

CWinApp::CWinApp(const char* pszAppName)
    : m_pszAppName(pszAppName), m_hInstance(NULL), m_pMainWnd(NULL)
{
    s_pApp = this;
}

CWinApp::~CWinApp()
{
    if (s_pApp == this)
        s_pApp = NULL;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp* AfxGetApp()
{
    return s_pApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    return s_pApp != NULL && s_pApp->m_hInstance != NULL ? s_pApp->m_hInstance
                                                         : ::GetModuleHandleA(NULL);
}

void AfxDiscardQueuedInput()
{
    static const UINT kInputRanges[][2] = {
        { WM_KEYFIRST, WM_KEYLAST },
        { WM_MOUSEFIRST, WM_MOUSELAST },
        { WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK },
    };
    MSG msg;
    for (size_t i = 0; i < sizeof(kInputRanges) / sizeof(kInputRanges[0]); ++i)
    {
        while (::PeekMessageA(&msg, NULL, kInputRanges[i][0], kInputRanges[i][1], PM_REMOVE))
        {
        }
    }
}
