// The input given while the thread was busy (AfxDiscardQueuedInput): real mouse and keyboard
// input (SendInput) to a window of this thread while it takes no messages, on its title bar, its
// frame and its client area. Afterwards no mouse or key message of any kind is left in the queue,
// and a message posted meanwhile still is.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <vector>

#include "afx/afxinput.h"
#include "tests/support/CaseNames.h"

namespace {

const char kWindowClass[] = "KavrintoQueuedInputTest";
const UINT kPostedMarker = WM_APP + 7;

enum EPlace
{
    kTitleBar,
    kLeftFrame,
    kClientArea,
};

enum EGesture
{
    kClick,
    kDrag,
    kKeyPress,
};

struct CQueuedInputRow
{
    const char* pszName;
    EPlace ePlace;
    EGesture eGesture;
};

const CQueuedInputRow kRows[] = {
    {"ClickOnTitleBar", kTitleBar, kClick},
    {"DragOnTitleBar", kTitleBar, kDrag},
    {"ClickOnFrame", kLeftFrame, kClick},
    {"ClickInClientArea", kClientArea, kClick},
    {"KeyPress", kClientArea, kKeyPress},
};

void PrintTo(const CQueuedInputRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

LONG Normalized(LONG value, int extent)
{
    return (LONG)((value * 65536 + extent / 2) / extent);
}

INPUT MouseAt(POINT at, DWORD dwButtonFlags)
{
    INPUT event;
    memset(&event, 0, sizeof(event));
    event.type = INPUT_MOUSE;
    event.mi.dx = Normalized(at.x, ::GetSystemMetrics(SM_CXSCREEN));
    event.mi.dy = Normalized(at.y, ::GetSystemMetrics(SM_CYSCREEN));
    event.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | dwButtonFlags;
    return event;
}

INPUT Key(WORD vk, bool bUp)
{
    INPUT event;
    memset(&event, 0, sizeof(event));
    event.type = INPUT_KEYBOARD;
    event.ki.wVk = vk;
    event.ki.wScan = (WORD)::MapVirtualKeyA(vk, 0);
    event.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    return event;
}

// Takes every message waiting for this thread, as its message loop would.
void PumpWaitingMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Waits, without taking any message, until the thread's queue holds input of the kinds in
// uFlags (GetQueueStatus): the system has queued what SendInput gave.
bool WaitForQueuedInput(UINT uFlags)
{
    DWORD dwStart = ::GetTickCount();
    while (::GetTickCount() - dwStart < 30000)
    {
        if ((HIWORD(::GetQueueStatus(uFlags)) & uFlags) == uFlags)
            return true;
        ::Sleep(20);
    }
    return false;
}

class QueuedInputTest : public ::testing::TestWithParam<CQueuedInputRow>
{
protected:
    void SetUp() override
    {
        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.hCursor = ::LoadCursorA(NULL, MAKEINTRESOURCEA(32512));  // IDC_ARROW
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = kWindowClass;
        ::RegisterClassA(&wc);
        // A caption and a thick frame, as a page has in the window manager's place.
        m_hWnd = ::CreateWindowExA(0, kWindowClass, "Queued input", WS_OVERLAPPEDWINDOW, 200,
                                   150, 500, 300, NULL, NULL, wc.hInstance, NULL);
        ASSERT_TRUE(m_hWnd != NULL);
        ::ShowWindow(m_hWnd, SW_SHOW);
        ::SetForegroundWindow(m_hWnd);
        ::SetFocus(m_hWnd);
        DWORD dwStart = ::GetTickCount();
        while (::GetForegroundWindow() != m_hWnd && ::GetTickCount() - dwStart < 30000)
        {
            PumpWaitingMessages();
            ::Sleep(20);
        }
        ASSERT_EQ(::GetForegroundWindow(), m_hWnd) << "the test window did not come to the front";
        PumpWaitingMessages();
    }

    void TearDown() override
    {
        if (m_hWnd != NULL)
            ::DestroyWindow(m_hWnd);
        PumpWaitingMessages();
    }

    // Where the row's input goes, on the screen.
    POINT PlaceOf(EPlace ePlace) const
    {
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        POINT clientOrigin = {0, 0};
        ::ClientToScreen(m_hWnd, &clientOrigin);
        POINT at;
        switch (ePlace)
        {
        case kTitleBar:
            at.x = (window.left + window.right) / 2;
            at.y = (window.top + clientOrigin.y) / 2;
            break;
        case kLeftFrame:
            at.x = (window.left + clientOrigin.x) / 2;
            at.y = (window.top + window.bottom) / 2;
            break;
        default:
            at.x = clientOrigin.x + 100;
            at.y = clientOrigin.y + 100;
            break;
        }
        return at;
    }

    HWND m_hWnd = NULL;
};

TEST_P(QueuedInputTest, LeavesNoInputAndKeepsPostedMessages)
{
    const CQueuedInputRow& row = GetParam();
    POINT at = PlaceOf(row.ePlace);
    ASSERT_TRUE(::SetCursorPos(at.x, at.y));
    PumpWaitingMessages();
    // The point is the window's, in the part the row names.
    LRESULT hit = ::SendMessageA(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(hit, row.ePlace == kTitleBar    ? HTCAPTION
                   : row.ePlace == kLeftFrame ? HTLEFT
                                              : HTCLIENT);

    std::vector<INPUT> events;
    UINT uQueued = QS_MOUSEBUTTON;
    switch (row.eGesture)
    {
    case kClick:
        events.push_back(MouseAt(at, MOUSEEVENTF_LEFTDOWN));
        events.push_back(MouseAt(at, MOUSEEVENTF_LEFTUP));
        break;
    case kDrag:
    {
        events.push_back(MouseAt(at, MOUSEEVENTF_LEFTDOWN));
        for (int i = 1; i <= 5; ++i)
        {
            POINT step = {at.x + 20 * i, at.y};
            events.push_back(MouseAt(step, 0));
        }
        POINT end = {at.x + 100, at.y};
        events.push_back(MouseAt(end, MOUSEEVENTF_LEFTUP));
        break;
    }
    case kKeyPress:
        events.push_back(Key('A', false));
        events.push_back(Key('A', true));
        uQueued = QS_KEY;
        break;
    }
    ASSERT_TRUE(::PostMessageA(m_hWnd, kPostedMarker, 0, 0));
    ASSERT_EQ(::SendInput((UINT)events.size(), &events[0], sizeof(INPUT)), events.size());
    ASSERT_TRUE(WaitForQueuedInput(uQueued)) << "the input never reached the thread's queue";

    AfxDiscardQueuedInput();

    // Key messages, client-area and non-client mouse messages, as Windows numbers them.
    const UINT kInputRanges[][2] = {
        {WM_KEYFIRST, WM_KEYLAST},
        {WM_MOUSEFIRST, WM_MOUSELAST},
        {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
    };
    MSG msg;
    for (size_t i = 0; i < sizeof(kInputRanges) / sizeof(kInputRanges[0]); ++i)
    {
        EXPECT_FALSE(::PeekMessageA(&msg, NULL, kInputRanges[i][0], kInputRanges[i][1], PM_REMOVE))
            << "message 0x" << std::hex << msg.message << " was left";
    }
    EXPECT_TRUE(::PeekMessageA(&msg, m_hWnd, kPostedMarker, kPostedMarker, PM_REMOVE))
        << "the message posted meanwhile is gone";
    EXPECT_EQ(::GetCapture(), (HWND)NULL);
}

INSTANTIATE_TEST_SUITE_P(GivenWhileBusy, QueuedInputTest, ::testing::ValuesIn(kRows),
                         harness::CaseName());

}  // namespace
