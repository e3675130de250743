#include "afxmsg.h"

// Message dispatch: a message is looked up in the object's message map, then in each base
// class's map in turn, and goes to the first handler that matches it.

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY s_entries[] = {{0, 0, 0, AfxSig_end, 0}};
    static const AFX_MSGMAP s_map = {NULL, s_entries};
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
                *pResult =
                    (LRESULT)(this->*reinterpret_cast<HCURSOR (CCmdTarget::*)()>(pEntry->pfn))();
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
