#include "afxinput.h"

#include <string.h>

namespace {

// Set while this thread empties its own queue: what it removes then is not the user's input to
// a window, and the early-input rule neither sees nor remembers it.
BOOL s_bDraining;

BOOL IsKeyMessage(UINT nMessage)
{
    return nMessage >= WM_KEYFIRST && nMessage <= WM_KEYLAST;
}

// Presses and releases of a mouse button, double-clicks included; not motion, not the wheel.
BOOL IsClickMessage(UINT nMessage)
{
    return (nMessage >= WM_LBUTTONDOWN && nMessage <= WM_MBUTTONDBLCLK) ||
           (nMessage >= WM_XBUTTONDOWN && nMessage <= WM_XBUTTONDBLCLK) ||
           (nMessage >= WM_NCLBUTTONDOWN && nMessage <= WM_NCMBUTTONDBLCLK) ||
           (nMessage >= WM_NCXBUTTONDOWN && nMessage <= WM_NCXBUTTONDBLCLK);
}

// Removes the input waiting in this thread's queue; *pdwLatest receives the time of the latest
// click or key among it. FALSE when there was no click or key.
BOOL DrainQueuedInput(DWORD* pdwLatest)
{
    static const UINT kInputRanges[][2] = {
        {WM_KEYFIRST, WM_KEYLAST},
        {WM_MOUSEFIRST, WM_MOUSELAST},
        {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
    };
    BOOL bAny = FALSE;
    s_bDraining = TRUE;
    MSG msg;
    for (size_t i = 0; i < sizeof(kInputRanges) / sizeof(kInputRanges[0]); ++i)
    {
        while (::PeekMessageA(&msg, NULL, kInputRanges[i][0], kInputRanges[i][1], PM_REMOVE))
        {
            if (!IsClickMessage(msg.message) && !IsKeyMessage(msg.message))
                continue;
            if (!bAny || (LONG)(msg.time - *pdwLatest) > 0)
                *pdwLatest = msg.time;
            bAny = TRUE;
        }
    }
    s_bDraining = FALSE;
    return bAny;
}

}  // namespace

void AfxDiscardQueuedInput()
{
    DWORD dwLatest = 0;
    DrainQueuedInput(&dwLatest);
}

namespace {

// The window that takes no early input, when the rule for it began, and since when it is quiet:
// the later of the time it was given and the time of the input discarded last.
struct CEarlyInputRule
{
    HWND hWndGuarded;
    DWORD dwFrom;
    DWORD dwQuietFrom;
    // The keys pressed on the guarded window since the rule began; the others were held from
    // before.
    BYTE abPressTaken[256];
};
CEarlyInputRule s_rule;

BOOL IsKeyStroke(UINT nMessage)
{
    return nMessage == WM_KEYDOWN || nMessage == WM_KEYUP || nMessage == WM_SYSKEYDOWN ||
           nMessage == WM_SYSKEYUP;
}

BOOL IsKeyRelease(UINT nMessage)
{
    return nMessage == WM_KEYUP || nMessage == WM_SYSKEYUP;
}

// Bit 30 of a key message's lParam: the key was already down (an auto-repeat, or a release).
BOOL WasKeyDown(LPARAM lParam)
{
    return (lParam & 0x40000000) != 0;
}

BOOL IsEditControl(HWND hWnd)
{
    char szClass[8];
    int nLength = ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    static const char kEdit[] = "edit";
    if (nLength != 4)
        return FALSE;
    for (int i = 0; i < 4; ++i)
        if ((szClass[i] | 0x20) != kEdit[i])
            return FALSE;
    return TRUE;
}

// The keys that type or move the caret in an edit field: letters, digits, the number pad,
// punctuation, Space, Backspace, Delete, the arrows, Home, End and the keys for capitals.
BOOL IsTypingKey(UINT nKey)
{
    if ((nKey >= '0' && nKey <= '9') || (nKey >= 'A' && nKey <= 'Z'))
        return TRUE;
    if ((nKey >= VK_NUMPAD0 && nKey <= VK_DIVIDE) || (nKey >= VK_OEM_1 && nKey <= VK_OEM_3) ||
        (nKey >= VK_OEM_4 && nKey <= VK_OEM_8) || nKey == VK_OEM_102)
        return TRUE;
    switch (nKey)
    {
    case VK_SPACE:
    case VK_BACK:
    case VK_DELETE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CAPITAL:
        return TRUE;
    }
    return FALSE;
}

// Typing into an edit field: it chooses nothing, so no rule holds it back. Keys with Alt are
// system keys (mnemonics) and never typing; Enter, Esc and Tab act on the dialog.
BOOL IsTyping(const MSG* pMsg)
{
    UINT nMessage = pMsg->message;
    if (nMessage != WM_KEYDOWN && nMessage != WM_KEYUP && nMessage != WM_CHAR)
        return FALSE;
    if (!IsEditControl(pMsg->hwnd))
        return FALSE;
    if (nMessage == WM_CHAR)
        return pMsg->wParam != '\r' && pMsg->wParam != '\n' && pMsg->wParam != '\t' &&
               pMsg->wParam != 0x1B;
    return IsTypingKey((UINT)pMsg->wParam & 0xFF);
}

HHOOK s_hHook;

// Every message this thread takes from its queue, in whichever loop: early input becomes WM_NULL,
// which does nothing.
LRESULT CALLBACK EarlyInputHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && !s_bDraining)
    {
        MSG* pMsg = (MSG*)lParam;
        if (AfxIsEarlyInput(pMsg, (wParam & PM_REMOVE) != 0))
            pMsg->message = WM_NULL;
    }
    return ::CallNextHookEx(s_hHook, nCode, wParam, lParam);
}

// Removes the hook when the program ends.
struct CEarlyInputHookOwner
{
    ~CEarlyInputHookOwner()
    {
        if (s_hHook != NULL)
            ::UnhookWindowsHookEx(s_hHook);
    }
} s_hookOwner;

}  // namespace

void AfxDiscardEarlyInput(HWND hWnd, DWORD dwFrom)
{
    s_rule.hWndGuarded = hWnd;
    s_rule.dwFrom = dwFrom;
    s_rule.dwQuietFrom = dwFrom;
    memset(s_rule.abPressTaken, 0, sizeof(s_rule.abPressTaken));
    if (hWnd != NULL && s_hHook == NULL)
        s_hHook = ::SetWindowsHookExA(WH_GETMESSAGE, EarlyInputHook, NULL, ::GetCurrentThreadId());
}

BOOL AfxIsEarlyInput(const MSG* pMsg, BOOL bRemoved)
{
    UINT nMessage = pMsg->message;
    HWND hWndGuarded = s_rule.hWndGuarded;
    if (hWndGuarded == NULL || !(IsClickMessage(nMessage) || IsKeyMessage(nMessage)))
        return FALSE;
    if (pMsg->hwnd != hWndGuarded && !::IsChild(hWndGuarded, pMsg->hwnd))
        return FALSE;
    if (IsTyping(pMsg))
        return FALSE;

    // Signed, so that input given before the rule began counts as early too.
    LONG nDoubleClick = (LONG)::GetDoubleClickTime();
    LONG nSinceQuiet = (LONG)(pMsg->time - s_rule.dwQuietFrom);
    LONG nSinceFrom = (LONG)(pMsg->time - s_rule.dwFrom);
    if (nSinceQuiet < nDoubleClick && nSinceFrom < 2 * nDoubleClick)
    {
        if (bRemoved && nSinceQuiet > 0)
            s_rule.dwQuietFrom = pMsg->time;
        return TRUE;
    }
    if (!IsKeyStroke(nMessage))
        return FALSE;
    UINT nKey = (UINT)pMsg->wParam & 0xFF;
    if (!s_rule.abPressTaken[nKey] && WasKeyDown(pMsg->lParam))
        return TRUE;  // held since before the rule began
    if (bRemoved)
        s_rule.abPressTaken[nKey] = !IsKeyRelease(nMessage);
    return FALSE;
}

namespace {

// While AfxMessageBox waits for its box: the owner, and whether the box has come.
HWND s_hBoxOwner;
BOOL s_bBoxCame;
HHOOK s_hBoxHook;

// The first top-level window activated while the box is asked for is the box: from then on it
// takes no early input.
LRESULT CALLBACK BoxActivationHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_ACTIVATE && !s_bBoxCame)
    {
        HWND hWnd = (HWND)wParam;
        if (hWnd != s_hBoxOwner && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) == 0)
        {
            s_bBoxCame = TRUE;
            AfxDiscardEarlyInput(hWnd);
        }
    }
    return ::CallNextHookEx(s_hBoxHook, nCode, wParam, lParam);
}

}  // namespace

int AfxMessageBox(HWND hOwner, LPCSTR pszText, LPCSTR pszCaption, UINT nType)
{
    CEarlyInputRule ruleBefore = s_rule;
    HWND hOwnerBefore = s_hBoxOwner;
    BOOL bCameBefore = s_bBoxCame;
    HHOOK hHookBefore = s_hBoxHook;

    AfxDiscardQueuedInput();
    s_hBoxOwner = hOwner;
    s_bBoxCame = FALSE;
    s_hBoxHook = ::SetWindowsHookExA(WH_CBT, BoxActivationHook, NULL, ::GetCurrentThreadId());
    int nResult = ::MessageBoxA(hOwner, pszText, pszCaption, nType);
    if (s_hBoxHook != NULL)
        ::UnhookWindowsHookEx(s_hBoxHook);

    s_hBoxHook = hHookBefore;
    s_hBoxOwner = hOwnerBefore;
    s_bBoxCame = bCameBefore;
    s_rule = ruleBefore;
    return nResult;
}

void AfxWaitOutQuickInput(DWORD dwInputTime)
{
    const DWORD dwDoubleClick = ::GetDoubleClickTime();
    DWORD dwQuietFrom = dwInputTime;
    for (;;)
    {
        // Until the later of the double-click time after the quiet time began and now, within
        // twice the double-click time after the input.
        DWORD dwEnd = dwQuietFrom + dwDoubleClick;
        if ((LONG)(dwEnd - (dwInputTime + 2 * dwDoubleClick)) > 0)
            dwEnd = dwInputTime + 2 * dwDoubleClick;
        LONG nLeft = (LONG)(dwEnd - ::GetTickCount());
        if (nLeft > 0)
            ::Sleep((DWORD)nLeft);
        DWORD dwLatest = 0;
        if (!DrainQueuedInput(&dwLatest) || (LONG)(dwLatest - dwQuietFrom) <= 0)
            return;
        dwQuietFrom = dwLatest;
    }
}
