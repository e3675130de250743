#include "afxinput.h"

#include <string.h>

#include "afxdlg.h"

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

// Bit 30 of a key message's lParam: the key was already down (an auto-repeat, or a release).
BOOL WasKeyDown(LPARAM lParam)
{
    return (lParam & 0x40000000) != 0;
}

// Mouse buttons have virtual keys too; they are no keys here.
BOOL IsMouseButtonKey(int nKey)
{
    return nKey == VK_LBUTTON || nKey == VK_RBUTTON || nKey == VK_MBUTTON || nKey == VK_XBUTTON1 ||
           nKey == VK_XBUTTON2;
}

// The keys that hold a program's start back: those down now that were not down before the step
// began. Whether a key is down, the system's state of it tells (GetAsyncKeyState), and so do the
// key messages the thread takes: a key whose last message was a press or an auto-repeat, given
// no longer ago than the keyboard's delay before its first auto-repeat, is held. Wine needs the
// second: it sets its state of keys that the X server does not know as pressed, keys given by
// SendInput among them, back to up whenever a window takes the focus, while their auto-repeat
// goes on. A key whose release went to another program's window is let go after that delay.
class CHeldKeys
{
public:
    explicit CHeldKeys(const BYTE* abDownBefore) : m_dwRepeatDelay(RepeatDelayMs())
    {
        memcpy(m_abDownBefore, abDownBefore, sizeof(m_abDownBefore));
        // What the thread took before the wait (a press given while the page was handed over).
        BYTE abState[256];
        if (!::GetKeyboardState(abState))
            memset(abState, 0, sizeof(abState));
        const DWORD dwNow = ::GetTickCount();
        for (int nKey = 0; nKey < 256; ++nKey)
        {
            m_abPressed[nKey] = (abState[nKey] & 0x80) != 0;
            m_adwPressedAt[nKey] = dwNow;
        }
    }

    // A key message taken from the queue.
    void Note(const MSG& msg)
    {
        UINT nKey = (UINT)msg.wParam & 0xFF;
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
        {
            m_abPressed[nKey] = TRUE;
            m_adwPressedAt[nKey] = ::GetTickCount();
        }
        else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)
        {
            m_abPressed[nKey] = FALSE;
            m_abDownBefore[nKey] = FALSE;  // pressed again, it counts
        }
    }

    // TRUE while a key pressed since the step began is down. A key down before it that is up
    // now is no longer one of the keys down before.
    BOOL AnyHeld()
    {
        const DWORD dwNow = ::GetTickCount();
        BOOL bHeld = FALSE;
        for (int nKey = 1; nKey < 256; ++nKey)
        {
            if (IsMouseButtonKey(nKey))
                continue;
            BOOL bDown = (::GetAsyncKeyState(nKey) & 0x8000) != 0 ||
                         (m_abPressed[nKey] && dwNow - m_adwPressedAt[nKey] <= m_dwRepeatDelay);
            if (!bDown)
                m_abDownBefore[nKey] = FALSE;
            else if (!m_abDownBefore[nKey])
                bHeld = TRUE;
        }
        return bHeld;
    }

private:
    // The keyboard's delay before the first auto-repeat (Control Panel: 250 ms to 1 s), and a
    // margin for a thread slow to take its messages.
    static DWORD RepeatDelayMs()
    {
        int nDelay = 3;
        if (!::SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &nDelay, 0) || nDelay < 0 ||
            nDelay > 3)
            nDelay = 3;
        return (DWORD)(nDelay + 1) * 250 + 250;
    }

    BYTE m_abDownBefore[256];
    BYTE m_abPressed[256];  // the last message of the key taken was a press or an auto-repeat
    DWORD m_adwPressedAt[256];
    DWORD m_dwRepeatDelay;
};

// Removes the input waiting in this thread's queue; *pdwLatest receives the time of the latest
// click or key among it. FALSE when there was no click or key. pKeys, when not NULL, is told of
// each key message.
BOOL DrainQueuedInput(DWORD* pdwLatest, CHeldKeys* pKeys = NULL)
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
            if (pKeys != NULL && IsKeyMessage(msg.message))
                pKeys->Note(msg);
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
    // What an input method (IME) makes of the keys it takes, and its mode keys: with it on,
    // Hangul or Kana typed into the field arrive so, and only the message loop's
    // TranslateMessage hands them to it.
    case VK_PROCESSKEY:
    case VK_HANGUL:  // also VK_KANA
    case VK_HANJA:   // also VK_KANJI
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
    // The input method's own messages (WM_IME_*) lie outside both ranges: they pass.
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

namespace {

// How often the start looks at the keys again while one is held.
const DWORD kHeldKeyPollMs = 50;

// A modifier has a key for either side besides its own; a system that does not tell the sides
// apart in one of the two states must not make a held Shift look pressed anew.
void MarkBothSidesDown(BYTE* abDown)
{
    static const BYTE kSides[][3] = {
        {VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
        {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
        {VK_MENU, VK_LMENU, VK_RMENU},
    };
    for (size_t i = 0; i < sizeof(kSides) / sizeof(kSides[0]); ++i)
    {
        if (abDown[kSides[i][0]] || abDown[kSides[i][1]] || abDown[kSides[i][2]])
            abDown[kSides[i][0]] = abDown[kSides[i][1]] = abDown[kSides[i][2]] = 1;
    }
}

}  // namespace

void AfxGetStepInput(AFX_STEP_INPUT* pInput)
{
    pInput->dwTime = (DWORD)::GetMessageTime();
    BYTE abState[256];
    if (!::GetKeyboardState(abState))
        memset(abState, 0, sizeof(abState));
    for (int nKey = 0; nKey < 256; ++nKey)
        pInput->abDownBefore[nKey] = (abState[nKey] & 0x80) != 0;
    MarkBothSidesDown(pInput->abDownBefore);

    // The press that began the step was not down before it.
    const MSG* pCurrent = AfxGetCurrentMessage();
    if (pCurrent != NULL && pCurrent->time == pInput->dwTime &&
        (pCurrent->message == WM_KEYDOWN || pCurrent->message == WM_SYSKEYDOWN) &&
        !WasKeyDown(pCurrent->lParam))
        pInput->abDownBefore[pCurrent->wParam & 0xFF] = 0;
}

void AfxWaitOutQuickInput(const AFX_STEP_INPUT* pInput)
{
    const DWORD dwDoubleClick = ::GetDoubleClickTime();
    const DWORD dwInputTime = pInput->dwTime;
    CHeldKeys keys(pInput->abDownBefore);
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
        BOOL bLater = DrainQueuedInput(&dwLatest, &keys) && (LONG)(dwLatest - dwQuietFrom) > 0;
        // A key held for minutes holds the start back for minutes: nothing comes until it is
        // let go, and then the program starts at once. Its auto-repeat would otherwise reach
        // the program's window, whose default button takes Enter and Space.
        BOOL bHeld = keys.AnyHeld();
        if (bLater)
        {
            dwQuietFrom = dwLatest;
            continue;
        }
        if (!bHeld)
            return;
        ::Sleep(kHeldKeyPollMs);
    }
}
