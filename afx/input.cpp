#include "afxinput.h"

#include <string.h>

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

namespace {

// The window that takes no early input, and since when it is quiet: the later of the time it was
// given and the time of the input discarded last.
HWND s_hWndGuarded;
DWORD s_dwQuietFrom;
// The keys pressed on the guarded window since the rule began; the others were held from before.
BYTE s_abPressTaken[256];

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

HHOOK s_hHook;

// Every message this thread takes from its queue, in whichever loop: early input becomes WM_NULL,
// which does nothing.
LRESULT CALLBACK EarlyInputHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION)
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
    s_hWndGuarded = hWnd;
    s_dwQuietFrom = dwFrom;
    memset(s_abPressTaken, 0, sizeof(s_abPressTaken));
    if (hWnd != NULL && s_hHook == NULL)
        s_hHook = ::SetWindowsHookExA(WH_GETMESSAGE, EarlyInputHook, NULL,
                                      ::GetCurrentThreadId());
}

BOOL AfxIsEarlyInput(const MSG* pMsg, BOOL bRemoved)
{
    UINT nMessage = pMsg->message;
    if (s_hWndGuarded == NULL || !(IsClickMessage(nMessage) || IsKeyMessage(nMessage)))
        return FALSE;
    if (pMsg->hwnd != s_hWndGuarded && !::IsChild(s_hWndGuarded, pMsg->hwnd))
        return FALSE;

    // Signed, so that input given before the rule began counts as early too.
    LONG nSinceQuiet = (LONG)(pMsg->time - s_dwQuietFrom);
    if (nSinceQuiet < (LONG)::GetDoubleClickTime())
    {
        if (bRemoved && nSinceQuiet > 0)
            s_dwQuietFrom = pMsg->time;
        return TRUE;
    }
    if (!IsKeyStroke(nMessage))
        return FALSE;
    UINT nKey = (UINT)pMsg->wParam & 0xFF;
    if (!s_abPressTaken[nKey] && WasKeyDown(pMsg->lParam))
        return TRUE;  // held since before the rule began
    if (bRemoved)
        s_abPressTaken[nKey] = !IsKeyRelease(nMessage);
    return FALSE;
}
