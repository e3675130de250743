// Mouse input on the access page's title bar and frame while the installer waits for the driver
// setup program: a click and a drag on the title bar, a click on the frame. The page is on screen
// but not reacting then, so the input waits in its queue; once the wait is over it is discarded
// with the rest of the input given meanwhile. Afterwards the page stands where it stood, is not
// caught in a move, and still waits for a choice.
//
// The pages run inside Wine's virtual desktop, which draws real captions and frames: the title
// bar is the strip between the top of the window rectangle (below its frame) and the top of the
// client area.
#include "tests/pages/driver/DriverTestSupport.h"
#include "tests/support/CaseNames.h"

using namespace harness;
using namespace driver_test;

namespace {

enum EWaitInput
{
    kClickOnTitleBar,
    kDragAlongTitleBar,  // released on the title bar, 200 pixels to the right
    kDragOntoStandIn,    // released over the driver setup program's window
    kClickOnFrame
};

struct CTitleBarCase
{
    const char* pszName;
    EWaitInput eInput;
    LRESULT nHitTest;  // what the page answers for the place afterwards: the input's target
};

LRESULT HitTest(HWND hPage, POINT point)
{
    DWORD_PTR result = HTNOWHERE;
    EXPECT_TRUE(::SendMessageTimeoutA(hPage, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y),
                                      SMTO_BLOCK | SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0)
        << "the page does not answer WM_NCHITTEST";
    return (LRESULT)result;
}

}  // namespace

class DriverWaitTitleBarTest : public InstallerTest,
                               public ::testing::WithParamInterface<CTitleBarCase>
{
protected:
    bool GiveInput(HWND hAccess)
    {
        POINT title = TitleBarPoint(hAccess);
        switch (GetParam().eInput)
        {
        case kClickOnTitleBar:
            return RealClickAt(title);
        case kDragAlongTitleBar:
        case kDragOntoStandIn:
            return RealDrag(title, LastPoint(hAccess));
        case kClickOnFrame:
            return RealClickAt(FramePoint(hAccess));
        }
        return false;
    }

    HWND m_hStandIn = NULL;

    // Where the input leaves the pointer.
    POINT LastPoint(HWND hAccess)
    {
        POINT title = TitleBarPoint(hAccess);
        switch (GetParam().eInput)
        {
        case kDragAlongTitleBar:
            return POINT{title.x + 200, title.y};
        case kDragOntoStandIn:
        {
            RECT standIn = WindowRect(m_hStandIn);
            return POINT{(standIn.left + standIn.right) / 2, (standIn.top + standIn.bottom) / 2};
        }
        case kClickOnFrame:
            return FramePoint(hAccess);
        default:
            return title;
        }
    }
};

TEST_P(DriverWaitTitleBarTest, IsDiscardedAndThePageStaysWhereItStood)
{
    HWND hDriver = StartAtDriverPage(NULL, StandInEnvironment(NULL));
    ASSERT_TRUE(hDriver != NULL);
    ASSERT_TRUE(WaitUntilReady(hDriver));
    HWND hAccess = WalkToAccessPage(hDriver, kVisible, kWaitMs);
    ASSERT_TRUE(hAccess != NULL);
    HWND hStandIn = m_hStandIn = WaitForStandInWindow();
    ASSERT_TRUE(hStandIn != NULL) << "the stand-in's window did not appear";
    // Past the time after the hand-off in which a page discards input anyway, so that what
    // follows is input given during the wait and nothing else. The page is busy, so the wait is
    // on the clock from when it was seen, with a margin for the clock's granularity.
    WaitForClock(::GetTickCount(), ::GetDoubleClickTime() + 2 * kPollMs);
    ASSERT_FALSE(IsResponsive(hAccess)) << "the installer does not wait for Setup.exe";

    // A real caption and frame: the client area starts below the title bar, inside the frame.
    EXPECT_NE(Style(hAccess) & WS_CAPTION, 0u);
    const RECT before = WindowRect(hAccess);
    POINT clientOrigin = {0, 0};
    ASSERT_TRUE(::ClientToScreen(hAccess, &clientOrigin));
    ASSERT_GE(clientOrigin.y - before.top, ::GetSystemMetrics(SM_CYCAPTION)) << "no title bar";
    ASSERT_GT(clientOrigin.x, before.left) << "no frame";
    const POINT title = TitleBarPoint(hAccess);
    const POINT frame = FramePoint(hAccess);
    POINT aPoints[] = {title, frame, LastPoint(hAccess)};
    for (size_t i = 0; i < 3; ++i)
    {
        HWND hThere = GetParam().eInput == kDragOntoStandIn && i == 2 ? hStandIn : hAccess;
        ASSERT_TRUE(::GetAncestor(::WindowFromPoint(aPoints[i]), GA_ROOT) == hThere)
            << "another window stands at " << aPoints[i].x << "," << aPoints[i].y;
    }

    ASSERT_TRUE(GiveInput(hAccess));
    // The input is in the page's queue before the wait ends: the pointer has followed it.
    const POINT last = LastPoint(hAccess);
    ASSERT_TRUE(WaitUntil([&] {
        POINT now;
        return ::GetCursorPos(&now) && now.x == last.x && now.y == last.y;
    }));
    EXPECT_FALSE(IsResponsive(hAccess)) << "the wait ended before the input was given";

    ASSERT_TRUE(ClickButton(hStandIn, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return FindStandInWindow() == NULL; }));
    ASSERT_TRUE(WaitUntilReady(hAccess)) << "the access page does not come back to its loop";
    // Whatever of the input was still waiting has been taken now; let it all through once more.
    ASSERT_TRUE(FlushPostedMessages(hAccess));
    ASSERT_TRUE(FlushQueuedInput(hAccess));

    // The place was the title bar or the frame.
    EXPECT_EQ(HitTest(hAccess, GetParam().eInput == kClickOnFrame ? frame : title),
              GetParam().nHitTest);

    // Not moved, and not in a move or size loop holding the mouse.
    RECT after = WindowRect(hAccess);
    EXPECT_TRUE(::EqualRect(&before, &after))
        << "the page moved from " << before.left << "," << before.top << " to " << after.left << ","
        << after.top;
    GUITHREADINFO info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(hAccess, NULL), &info));
    EXPECT_EQ(info.flags & GUI_INMOVESIZE, 0u) << "the page is caught in a move";
    EXPECT_TRUE(info.hwndMoveSize == NULL);
    EXPECT_TRUE(info.hwndCapture == NULL) << "the page holds the mouse";

    // It still waits for a choice, and "Exit" still ends the run.
    std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
    ASSERT_EQ(visible.size(), 1u) << "more than one page on screen";
    EXPECT_EQ(visible[0], hAccess);
    for (int nId = kAccessCodeField; nId <= kAccessExit; ++nId)
        EXPECT_TRUE(IsControlEnabled(hAccess, nId)) << "access page control " << nId;
    EXPECT_EQ(ControlText(hAccess, kAccessCodeField), "");
    EXPECT_FALSE(ReadSetting("USB Downloader").bExists);
    ASSERT_TRUE(ClickButton(hAccess, kAccessExit));
    DWORD dwExitCode = 1;
    ASSERT_TRUE(m_installer.WaitForExit(kExitWaitMs, &dwExitCode));
    EXPECT_EQ(dwExitCode, 0u);
}

static const CTitleBarCase kTitleBarCases[] = {
    {"ClickOnTitleBar", kClickOnTitleBar, HTCAPTION},
    {"DragAlongTitleBar", kDragAlongTitleBar, HTCAPTION},
    // The release lands on another program's window: a move started by the press would wait
    // for a release that never comes to the page.
    {"DragOntoStandIn", kDragOntoStandIn, HTCAPTION},
    // The page's frame cannot size it: a click there has nothing to start.
    {"ClickOnFrame", kClickOnFrame, HTBORDER},
};

INSTANTIATE_TEST_SUITE_P(WhileSetupRuns, DriverWaitTitleBarTest,
                         ::testing::ValuesIn(kTitleBarCases), harness::CaseName());
