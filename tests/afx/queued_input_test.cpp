// The input given while the thread was busy (AfxDiscardQueuedInput): real mouse and keyboard
// input (SendInput) to a window of this thread while it takes no messages, on its title bar, its
// frame and its client area. Afterwards no mouse or key message of any kind is left in the queue,
// and a message posted meanwhile still is.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>

#include "afx/afxinput.h"
#include "tests/support/CaseNames.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowDriver.h"

namespace {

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
    {"ClickOnTitleBar", kTitleBar, kClick}, {"DragOnTitleBar", kTitleBar, kDrag},
    {"ClickOnFrame", kLeftFrame, kClick},   {"ClickInClientArea", kClientArea, kClick},
    {"KeyPress", kClientArea, kKeyPress},
};

void PrintTo(const CQueuedInputRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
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

// True once the thread's queue holds input of the kinds in uFlags (GetQueueStatus): the system
// has queued what SendInput gave. Asking takes no message.
bool InputQueued(UINT uFlags)
{
    return (HIWORD(::GetQueueStatus(uFlags)) & uFlags) == uFlags;
}

// Messages that are no input: the queue makes them up when the thread asks for one.
bool IsMadeUpByTheSystem(UINT nMessage)
{
    return nMessage == WM_PAINT || nMessage == WM_TIMER;
}

class QueuedInputTest : public ::testing::TestWithParam<CQueuedInputRow>
{
protected:
    void SetUp() override
    {
        // A caption and a thick frame, as a page has in the window manager's place.
        const RECT place = {200, 150, 700, 450};
        m_hWnd = harness::MakePlainWindow("Queued input", WS_OVERLAPPEDWINDOW, place);
        ASSERT_TRUE(m_hWnd != NULL);
        ::ShowWindow(m_hWnd, SW_SHOW);
        ::SetForegroundWindow(m_hWnd);
        ::SetFocus(m_hWnd);
        harness::WaitUntil([&] {
            PumpWaitingMessages();
            return ::GetForegroundWindow() == m_hWnd;
        });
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
        switch (ePlace)
        {
        case kTitleBar:
            return harness::TitleBarPoint(m_hWnd);
        case kLeftFrame:
            return harness::FramePoint(m_hWnd);
        default:
        {
            POINT at = {100, 100};
            ::ClientToScreen(m_hWnd, &at);
            return at;
        }
        }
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

    ASSERT_TRUE(::PostMessageA(m_hWnd, kPostedMarker, 0, 0));
    UINT uQueued = QS_MOUSEBUTTON;
    POINT end = {at.x + 100, at.y};
    switch (row.eGesture)
    {
    case kClick:
        ASSERT_TRUE(harness::RealClickAt(at));
        break;
    case kDrag:
        ASSERT_TRUE(harness::RealDrag(at, end));
        break;
    case kKeyPress:
        ASSERT_TRUE(harness::RealKey('A'));
        uQueued = QS_KEY;
        break;
    }
    ASSERT_TRUE(harness::WaitUntil([&] { return InputQueued(uQueued); }))
        << "the input never reached the thread's queue";

    AfxDiscardQueuedInput();

    // Every message left in the queue is looked at: only the one posted meanwhile and what the
    // system makes up when asked (painting, timers) may be there; no input of any number.
    bool bMarkerSeen = false;
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        if (msg.message == kPostedMarker && msg.hwnd == m_hWnd)
            bMarkerSeen = true;
        else
            EXPECT_TRUE(IsMadeUpByTheSystem(msg.message))
                << "message 0x" << std::hex << msg.message << " was left";
    }
    EXPECT_TRUE(bMarkerSeen) << "the message posted meanwhile is gone";
    EXPECT_EQ(::GetCapture(), (HWND)NULL);
}

INSTANTIATE_TEST_SUITE_P(GivenWhileBusy, QueuedInputTest, ::testing::ValuesIn(kRows),
                         harness::CaseName());

}  // namespace
