#include "tests/support/WindowDriver.h"

#include <string.h>

#include <map>

namespace harness {

namespace {

struct CTopWindowSearch
{
    DWORD dwProcessId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopWindow(HWND hWnd, LPARAM lParam)
{
    CTopWindowSearch* pSearch = reinterpret_cast<CTopWindowSearch*>(lParam);
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId == pSearch->dwProcessId)
        pSearch->found.push_back(hWnd);
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

bool SendWithTimeout(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, DWORD_PTR* pResult,
                     DWORD timeoutMs = kSendTimeoutMs)
{
    DWORD_PTR result = 0;
    bool bAnswered = ::SendMessageTimeoutA(hWnd, uMsg, wParam, lParam,
                                           SMTO_BLOCK | SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
    if (pResult != NULL)
        *pResult = result;
    return bAnswered;
}

// The absolute mouse coordinate (0 to 65535 across the primary screen) that the system maps
// back to the pixel nPixel: it multiplies by the screen's size and drops the low 16 bits.
LONG NormalizedCoordinate(int nPixel, int nScreenSize)
{
    return (LONG)(((LONGLONG)nPixel * 65536 + nScreenSize - 1) / nScreenSize);
}

}  // namespace

std::vector<HWND> TopWindows(DWORD dwProcessId)
{
    CTopWindowSearch search;
    search.dwProcessId = dwProcessId;
    ::EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> VisibleTopWindows(DWORD dwProcessId)
{
    std::vector<HWND> all = TopWindows(dwProcessId);
    std::vector<HWND> visible;
    for (size_t i = 0; i < all.size(); ++i)
        if (::IsWindowVisible(all[i]))
            visible.push_back(all[i]);
    return visible;
}

HWND FindTopWindow(DWORD dwProcessId, const std::string& caption)
{
    std::vector<HWND> all = TopWindows(dwProcessId);
    for (size_t i = 0; i < all.size(); ++i)
        if (Caption(all[i]) == caption)
            return all[i];
    return NULL;
}

HWND WaitForOtherVisibleWindow(DWORD dwProcessId, HWND hExcept, DWORD timeoutMs)
{
    HWND hFound = NULL;
    WaitUntil(
        [&] {
            std::vector<HWND> visible = VisibleTopWindows(dwProcessId);
            for (size_t i = 0; i < visible.size() && hFound == NULL; ++i)
                if (visible[i] != hExcept)
                    hFound = visible[i];
            return hFound != NULL;
        },
        timeoutMs);
    return hFound;
}

HWND WaitForVisibleWindow(DWORD dwProcessId, const std::string& caption, DWORD timeoutMs)
{
    HWND hFound = NULL;
    WaitUntil(
        [&] {
            std::vector<HWND> visible = VisibleTopWindows(dwProcessId);
            for (size_t i = 0; i < visible.size(); ++i)
                if (Caption(visible[i]) == caption)
                {
                    hFound = visible[i];
                    return true;
                }
            return false;
        },
        timeoutMs);
    return hFound;
}

bool WaitForWindowGone(DWORD dwProcessId, const std::string& caption, DWORD timeoutMs)
{
    return WaitUntil(
        [&] {
            std::vector<HWND> visible = VisibleTopWindows(dwProcessId);
            for (size_t i = 0; i < visible.size(); ++i)
                if (Caption(visible[i]) == caption)
                    return false;
            return true;
        },
        timeoutMs);
}

HWND Control(HWND hDialog, int nId)
{
    return ::GetDlgItem(hDialog, nId);
}

std::string Caption(HWND hWnd)
{
    char szText[1024];
    int cch = ::GetWindowTextA(hWnd, szText, sizeof(szText));
    return std::string(szText, cch > 0 ? cch : 0);
}

std::string WindowText(HWND hWnd)
{
    DWORD_PTR cchLength = 0;
    if (hWnd == NULL || !SendWithTimeout(hWnd, WM_GETTEXTLENGTH, 0, 0, &cchLength))
        return std::string();
    std::vector<char> buffer(cchLength + 1, '\0');
    DWORD_PTR cchCopied = 0;
    if (!SendWithTimeout(hWnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&buffer[0]),
                         &cchCopied))
        return std::string();
    return std::string(&buffer[0], cchCopied < buffer.size() ? cchCopied : buffer.size() - 1);
}

std::string ControlText(HWND hDialog, int nId)
{
    return WindowText(Control(hDialog, nId));
}

std::string ClassName(HWND hWnd)
{
    char szClass[256];
    int cch = ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    return std::string(szClass, cch > 0 ? cch : 0);
}

DWORD Style(HWND hWnd)
{
    return (DWORD)::GetWindowLongA(hWnd, GWL_STYLE);
}

DWORD ExStyle(HWND hWnd)
{
    return (DWORD)::GetWindowLongA(hWnd, GWL_EXSTYLE);
}

bool IsControlEnabled(HWND hDialog, int nId)
{
    HWND hControl = Control(hDialog, nId);
    return hControl != NULL && ::IsWindowEnabled(hControl);
}

bool IsControlVisible(HWND hDialog, int nId)
{
    HWND hControl = Control(hDialog, nId);
    return hControl != NULL && ::IsWindowVisible(hControl);
}

RECT WindowRect(HWND hWnd)
{
    RECT rect = {0, 0, 0, 0};
    ::GetWindowRect(hWnd, &rect);
    return rect;
}

POINT TitleBarPoint(HWND hWnd)
{
    RECT window = WindowRect(hWnd);
    POINT clientOrigin = {0, 0};
    ::ClientToScreen(hWnd, &clientOrigin);
    POINT point = {(window.left + window.right) / 2, (window.top + clientOrigin.y) / 2};
    return point;
}

POINT FramePoint(HWND hWnd)
{
    RECT window = WindowRect(hWnd);
    POINT clientOrigin = {0, 0};
    ::ClientToScreen(hWnd, &clientOrigin);
    POINT point = {(window.left + clientOrigin.x) / 2, (window.top + window.bottom) / 2};
    return point;
}

std::vector<HWND> ChildWindows(HWND hParent)
{
    std::vector<HWND> children;
    ::EnumChildWindows(hParent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

HWND FindChildOfClass(HWND hParent, const char* pszClass)
{
    std::vector<HWND> children = ChildWindows(hParent);
    for (size_t i = 0; i < children.size(); ++i)
        if (::lstrcmpiA(ClassName(children[i]).c_str(), pszClass) == 0)
            return children[i];
    return NULL;
}

HWND FocusedWindow(HWND hAnyWindow)
{
    GUITHREADINFO info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(hAnyWindow, NULL), &info))
        return NULL;
    return info.hwndFocus;
}

bool EditSelection(HWND hEdit, DWORD* pdwStart, DWORD* pdwEnd)
{
    DWORD_PTR selection = 0;
    if (hEdit == NULL || !SendWithTimeout(hEdit, EM_GETSEL, 0, 0, &selection))
        return false;
    *pdwStart = LOWORD(selection);
    *pdwEnd = HIWORD(selection);
    return true;
}

bool FocusControl(HWND hDialog, int nId, DWORD timeoutMs)
{
    HWND hControl = Control(hDialog, nId);
    if (hControl == NULL ||
        !::PostMessageA(hDialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hControl), TRUE))
        return false;
    return WaitUntil([&] { return FocusedWindow(hDialog) == hControl; }, timeoutMs);
}

bool ClickButton(HWND hDialog, int nId)
{
    return ClickWindow(Control(hDialog, nId));
}

bool ClickWindow(HWND hButton)
{
    return hButton != NULL && ::PostMessageA(hButton, BM_CLICK, 0, 0) != 0;
}

bool TypeText(HWND hEdit, const std::string& text)
{
    if (hEdit == NULL)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (!::PostMessageA(hEdit, WM_CHAR, (WPARAM)(unsigned char)text[i], 1))
            return false;
    return true;
}

bool ReplaceText(HWND hEdit, const std::string& text)
{
    if (hEdit == NULL || !::PostMessageA(hEdit, EM_SETSEL, 0, -1))
        return false;
    if (text.empty())
        return ::PostMessageA(hEdit, WM_CHAR, VK_BACK, 1) != 0;
    return TypeText(hEdit, text);
}

bool SetControlText(HWND hControl, const std::string& text)
{
    DWORD_PTR bSet = FALSE;
    return hControl != NULL &&
           SendWithTimeout(hControl, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                           &bSet) &&
           bSet;
}

bool PostKey(HWND hTarget, UINT vk)
{
    if (hTarget == NULL)
        return false;
    HWND hFocus = FocusedWindow(hTarget);
    if (hFocus != NULL && (hFocus == hTarget || ::IsChild(hTarget, hFocus)))
        hTarget = hFocus;
    UINT scanCode = ::MapVirtualKeyA(vk, 0);
    LPARAM lDown = 1 | (scanCode << 16);
    LPARAM lUp = lDown | (1u << 30) | (1u << 31);
    return ::PostMessageA(hTarget, WM_KEYDOWN, vk, lDown) &&
           ::PostMessageA(hTarget, WM_KEYUP, vk, lUp);
}

bool PostCommand(HWND hDialog, int nId)
{
    HWND hControl = Control(hDialog, nId);
    return ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                          reinterpret_cast<LPARAM>(hControl)) != 0;
}

bool RequestClose(HWND hWnd)
{
    return ::PostMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0) != 0;
}

bool PostCloseMessage(HWND hWnd)
{
    return ::PostMessageA(hWnd, WM_CLOSE, 0, 0) != 0;
}

bool PostAltF4(HWND hWnd)
{
    UINT scanCode = ::MapVirtualKeyA(VK_F4, 0);
    LPARAM lDown = 1 | (scanCode << 16) | (1u << 29);  // bit 29: Alt is held
    LPARAM lUp = lDown | (1u << 30) | (1u << 31);
    return ::PostMessageA(hWnd, WM_SYSKEYDOWN, VK_F4, lDown) &&
           ::PostMessageA(hWnd, WM_SYSKEYUP, VK_F4, lUp);
}

namespace {

// When the harness last gave real input: a page may count its quiet time from there.
DWORD s_dwLastRealInput;
bool s_bRealInputGiven;

bool SendEvents(std::vector<INPUT>& events)
{
    bool bSent = events.empty() ||
                 ::SendInput((UINT)events.size(), &events[0], sizeof(INPUT)) == events.size();
    s_dwLastRealInput = ::GetTickCount();
    s_bRealInputGiven = true;
    return bSent;
}

// A press and a release of the left button at the pixel point.
std::vector<INPUT> ClickEvents(POINT point, int nClicks)
{
    int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> events(2 * nClicks);
    for (size_t i = 0; i < events.size(); ++i)
    {
        memset(&events[i], 0, sizeof(events[i]));
        events[i].type = INPUT_MOUSE;
        events[i].mi.dx = NormalizedCoordinate(point.x, cxScreen);
        events[i].mi.dy = NormalizedCoordinate(point.y, cyScreen);
        events[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE |
                               (i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    }
    return events;
}

bool IsExtendedKey(WORD vk)
{
    switch (vk)
    {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
        return true;
    }
    return false;
}

INPUT KeyEvent(WORD vk, bool bUp)
{
    INPUT event;
    memset(&event, 0, sizeof(event));
    event.type = INPUT_KEYBOARD;
    event.ki.wVk = vk;
    event.ki.wScan = (WORD)::MapVirtualKeyA(vk, 0);
    event.ki.dwFlags =
        (bUp ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return event;
}

}  // namespace

bool RealClicks(HWND hWnd, int nClicks)
{
    return RealClickSeries(hWnd, nClicks, 0);
}

bool RealClickSeries(HWND hWnd, int nClicks, DWORD intervalMs)
{
    RECT rect = WindowRect(hWnd);
    POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    if (!::SetCursorPos(middle.x, middle.y))
        return false;
    // The pointer reaches its place, and the window there is hWnd, before anything is clicked:
    // a page shown a moment ago may still lie behind the one it replaces.
    if (!WaitUntil([&] {
            POINT at;
            return ::GetCursorPos(&at) && at.x == middle.x && at.y == middle.y &&
                   ::WindowFromPoint(middle) == hWnd;
        }))
        return false;
    // Each press and release carries its place, as a mouse's button events do. Wine can still
    // put the pointer back where it was after the wait above: pointer motion that the X display
    // reported before the move (a page just mapped under the pointer's old place) is taken only
    // afterwards. A button event without a place would land on whatever stands there.
    if (::GetSystemMetrics(SM_CXSCREEN) <= 0 || ::GetSystemMetrics(SM_CYSCREEN) <= 0)
        return false;
    if (intervalMs == 0)
    {
        std::vector<INPUT> events = ClickEvents(middle, nClicks);
        return SendEvents(events);
    }
    bool bSent = true;
    DWORD dwFirst = ::GetTickCount();
    for (int i = 0; i < nClicks; ++i)
    {
        WaitForClock(dwFirst, i * intervalMs);
        std::vector<INPUT> events = ClickEvents(middle, 1);
        bSent = SendEvents(events) && bSent;
    }
    return bSent;
}

static INPUT MouseEvent(POINT at, DWORD dwButtonFlags)
{
    INPUT event;
    memset(&event, 0, sizeof(event));
    event.type = INPUT_MOUSE;
    event.mi.dx = NormalizedCoordinate(at.x, ::GetSystemMetrics(SM_CXSCREEN));
    event.mi.dy = NormalizedCoordinate(at.y, ::GetSystemMetrics(SM_CYSCREEN));
    event.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | dwButtonFlags;
    return event;
}

static bool PutPointerAt(POINT at)
{
    if (!::SetCursorPos(at.x, at.y))
        return false;
    return WaitUntil([&] {
        POINT now;
        return ::GetCursorPos(&now) && now.x == at.x && now.y == at.y;
    });
}

bool RealClickAt(POINT point)
{
    if (!PutPointerAt(point))
        return false;
    INPUT events[2] = {MouseEvent(point, MOUSEEVENTF_LEFTDOWN),
                       MouseEvent(point, MOUSEEVENTF_LEFTUP)};
    return ::SendInput(2, events, sizeof(INPUT)) == 2;
}

bool RealDrag(POINT from, POINT to)
{
    if (!PutPointerAt(from))
        return false;
    const int nSteps = 10;
    std::vector<INPUT> events;
    events.push_back(MouseEvent(from, MOUSEEVENTF_LEFTDOWN));
    for (int i = 1; i <= nSteps; ++i)
    {
        POINT at = {from.x + (to.x - from.x) * i / nSteps, from.y + (to.y - from.y) * i / nSteps};
        events.push_back(MouseEvent(at, 0));
    }
    events.push_back(MouseEvent(to, MOUSEEVENTF_LEFTUP));
    return ::SendInput((UINT)events.size(), &events[0], sizeof(INPUT)) == events.size();
}

// The keys that type text; false when a character needs Shift or another modifier.
static bool KeysOfText(const std::string& text, std::vector<WORD>* pKeys)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        SHORT vk = ::VkKeyScanA(text[i]);
        if (vk == -1 || (vk & 0xFF00) != 0)
            return false;
        pKeys->push_back((WORD)(vk & 0xFF));
    }
    return true;
}

bool RealKeys(const std::string& text)
{
    std::vector<WORD> keys;
    if (!KeysOfText(text, &keys))
        return false;
    std::vector<INPUT> events;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        events.push_back(KeyEvent(keys[i], false));
        events.push_back(KeyEvent(keys[i], true));
    }
    return SendEvents(events);
}

HWND MakePlainWindow(const char* pszTitle, DWORD dwStyle, const RECT& place, HWND hParent)
{
    static const char kClass[] = "KavrintoPlainWindow";
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.hCursor = ::LoadCursorA(NULL, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClass;
    ::RegisterClassA(&wc);  // fails harmlessly once the class is there
    return ::CreateWindowExA(0, kClass, pszTitle, dwStyle, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, hParent, NULL,
                             wc.hInstance, NULL);
}

bool RealKeyEvent(WORD vk, bool bUp)
{
    std::vector<INPUT> events(1, KeyEvent(vk, bUp));
    return SendEvents(events);
}

bool RealKeyHeld(WORD vk, DWORD heldMs, DWORD repeatMs, const std::function<void()>& afterPress)
{
    DWORD dwDown = ::GetTickCount();
    std::vector<INPUT> events(1, KeyEvent(vk, false));
    bool bSent = SendEvents(events);
    if (afterPress)
        afterPress();
    for (DWORD elapsed = repeatMs; repeatMs != 0 && elapsed < heldMs; elapsed += repeatMs)
    {
        WaitForClock(dwDown, elapsed);
        bSent = SendEvents(events) && bSent;  // the key's state stays down: an auto-repeat
    }
    WaitForClock(dwDown, heldMs);
    events[0] = KeyEvent(vk, true);
    return SendEvents(events) && bSent;
}

// Presses of the keys, each a press and a release, intervalMs apart by the clock.
static bool PacedKeyPresses(const std::vector<WORD>& keys, DWORD intervalMs)
{
    bool bSent = true;
    DWORD dwFirst = ::GetTickCount();
    for (size_t i = 0; i < keys.size(); ++i)
    {
        WaitForClock(dwFirst, (DWORD)i * intervalMs);
        std::vector<INPUT> events;
        events.push_back(KeyEvent(keys[i], false));
        events.push_back(KeyEvent(keys[i], true));
        bSent = SendEvents(events) && bSent;
    }
    return bSent;
}

bool RealKeyPresses(WORD vk, int nPresses, DWORD intervalMs)
{
    return PacedKeyPresses(std::vector<WORD>(nPresses, vk), intervalMs);
}

bool RealKeysPaced(const std::string& text, DWORD intervalMs)
{
    std::vector<WORD> keys;
    return KeysOfText(text, &keys) && PacedKeyPresses(keys, intervalMs);
}

bool RealKey(WORD vk, WORD modifier)
{
    std::vector<INPUT> events;
    if (modifier != 0)
        events.push_back(KeyEvent(modifier, false));
    events.push_back(KeyEvent(vk, false));
    events.push_back(KeyEvent(vk, true));
    if (modifier != 0)
        events.push_back(KeyEvent(modifier, true));
    return ::SendInput((UINT)events.size(), &events[0], sizeof(INPUT)) == events.size();
}

bool WaitUntilForeground(HWND hWnd, DWORD timeoutMs)
{
    return WaitUntil([&] { return ::GetForegroundWindow() == hWnd; }, timeoutMs);
}

static HTREEITEM TreeItem(HWND hTree, UINT uRelation, HTREEITEM hItem)
{
    DWORD_PTR result = 0;
    if (!SendWithTimeout(hTree, TVM_GETNEXTITEM, uRelation, reinterpret_cast<LPARAM>(hItem),
                         &result))
        return NULL;
    return reinterpret_cast<HTREEITEM>(result);
}

HTREEITEM TreeRoot(HWND hTree)
{
    return TreeItem(hTree, TVGN_ROOT, NULL);
}

HTREEITEM TreeFirstChild(HWND hTree, HTREEITEM hItem)
{
    return TreeItem(hTree, TVGN_CHILD, hItem);
}

HTREEITEM TreeNextSibling(HWND hTree, HTREEITEM hItem)
{
    return TreeItem(hTree, TVGN_NEXT, hItem);
}

HTREEITEM TreeSelection(HWND hTree)
{
    return TreeItem(hTree, TVGN_CARET, NULL);
}

bool ExpandTreeItem(HWND hTree, HTREEITEM hItem)
{
    return hItem != NULL &&
           SendWithTimeout(hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(hItem), NULL);
}

bool SelectTreeItem(HWND hTree, HTREEITEM hItem)
{
    return hItem != NULL &&
           SendWithTimeout(hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem),
                           NULL) &&
           TreeSelection(hTree) == hItem;
}

bool IsResponsive(HWND hWnd, DWORD timeoutMs)
{
    return SendWithTimeout(hWnd, WM_NULL, 0, 0, NULL, timeoutMs);
}

bool WaitUntilResponsive(HWND hWnd, DWORD timeoutMs)
{
    return WaitUntil([&] { return IsResponsive(hWnd); }, timeoutMs);
}

bool FlushPostedMessages(HWND hWnd, DWORD timeoutMs)
{
    // Posted messages of one thread are handled in the order they were posted, so once the
    // posted limit shows, everything posted before it has been handled.
    HWND hEdit =
        ::lstrcmpiA(ClassName(hWnd).c_str(), "Edit") == 0 ? hWnd : FindChildOfClass(hWnd, "Edit");
    DWORD_PTR originalLimit = 0;
    if (hEdit == NULL || !SendWithTimeout(hEdit, EM_GETLIMITTEXT, 0, 0, &originalLimit))
        return false;
    const DWORD_PTR markerLimit = originalLimit == 54321 ? 54320 : 54321;
    if (!::PostMessageA(hEdit, EM_SETLIMITTEXT, markerLimit, 0))
        return false;
    bool bFlushed = WaitUntil(
        [&] {
            DWORD_PTR limit = 0;
            return SendWithTimeout(hEdit, EM_GETLIMITTEXT, 0, 0, &limit) && limit == markerLimit;
        },
        timeoutMs, kQuickPollMs);
    if (bFlushed)
        SendWithTimeout(hEdit, EM_SETLIMITTEXT, originalLimit, 0, NULL);
    return bFlushed;
}

bool FlushQueuedInput(HWND hWnd, DWORD timeoutMs)
{
    if (!::IsWindowVisible(hWnd) || !::InvalidateRect(hWnd, NULL, FALSE))
        return false;
    return WaitUntil([&] { return !::GetUpdateRect(hWnd, NULL, FALSE); }, timeoutMs, kQuickPollMs);
}

bool WaitUntilReady(HWND hWnd, DWORD timeoutMs)
{
    return WaitUntilResponsive(hWnd, timeoutMs) && FlushQueuedInput(hWnd);
}

bool WaitUntilTakesInput(HWND hPage, DWORD timeoutMs)
{
    // When each page was first seen back in its loop: its quiet time began before that. A page
    // is known by its window and its process, since a later installer of the same test program
    // may be given a handle that an earlier one had.
    typedef std::pair<HWND, DWORD> CPageKey;
    static std::map<CPageKey, DWORD> s_readyAt;
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hPage, &dwProcessId);
    const CPageKey key(hPage, dwProcessId);
    std::map<CPageKey, DWORD>::iterator ready = s_readyAt.find(key);
    if (ready == s_readyAt.end())
    {
        if (!WaitUntilReady(hPage, timeoutMs))
            return false;
        ready = s_readyAt.insert(std::make_pair(key, ::GetTickCount())).first;
    }
    // The installer's clock and this process's are one; the slack covers their granularity.
    const DWORD kClockSlackMs = 100;
    DWORD dwQuietFrom = ready->second;
    if (s_bRealInputGiven && (LONG)(s_dwLastRealInput - dwQuietFrom) > 0)
        dwQuietFrom = s_dwLastRealInput;
    WaitForClock(dwQuietFrom, ::GetDoubleClickTime() + kClockSlackMs);
    return true;
}

}  // namespace harness
