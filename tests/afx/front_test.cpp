// A process's window brought to the front (afx/afxfront.h), with windows of the test process:
// the frontmost visible one is found, hidden ones are passed over, and one brought to the front
// is restored from its minimised state and becomes the foreground window.
#include <gtest/gtest.h>

#include <windows.h>

#include "afx/afxfront.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowDriver.h"

namespace {

class CTopWindow
{
public:
    explicit CTopWindow(DWORD dwStyle)
    {
        const RECT place = {100, 100, 400, 300};
        m_hWnd = harness::MakePlainWindow("front test", WS_OVERLAPPEDWINDOW | dwStyle, place);
    }
    ~CTopWindow() { ::DestroyWindow(m_hWnd); }
    HWND m_hWnd;
};

// The test thread's own windows act on what they are sent while it waits.
bool WaitServingMessages(bool (*condition)(HWND), HWND hWnd)
{
    return harness::WaitUntil([&] {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        return condition(hWnd);
    });
}

}  // namespace

TEST(FrontTest, FrontmostWindowIsTheFirstVisibleOneInZOrder)
{
    CTopWindow back(WS_VISIBLE), front(WS_VISIBLE), hidden(0);
    ASSERT_TRUE(back.m_hWnd != NULL && front.m_hWnd != NULL && hidden.m_hWnd != NULL);
    // The hidden window stands in front of both: it is no window the user sees.
    ::SetWindowPos(front.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(hidden.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(AfxFrontmostWindowOf(::GetCurrentProcessId()), front.m_hWnd);

    ::ShowWindow(front.m_hWnd, SW_HIDE);
    EXPECT_EQ(AfxFrontmostWindowOf(::GetCurrentProcessId()), back.m_hWnd);
    ::ShowWindow(back.m_hWnd, SW_HIDE);
    EXPECT_TRUE(AfxFrontmostWindowOf(::GetCurrentProcessId()) == NULL);
    EXPECT_FALSE(AfxBringProcessToFront(::GetCurrentProcessId()));
    EXPECT_TRUE(AfxFrontmostWindowOf(0) == NULL) << "the id 0 names no process";
}

TEST(FrontTest, BroughtWindowIsRestoredAndInTheForeground)
{
    CTopWindow other(WS_VISIBLE), brought(WS_VISIBLE);
    ASSERT_TRUE(other.m_hWnd != NULL && brought.m_hWnd != NULL);
    ::ShowWindow(brought.m_hWnd, SW_MINIMIZE);
    ::SetForegroundWindow(other.m_hWnd);
    ASSERT_TRUE(
        WaitServingMessages([](HWND h) { return ::GetForegroundWindow() == h; }, other.m_hWnd));
    ASSERT_TRUE(::IsIconic(brought.m_hWnd));
    // Minimised, the window stands behind the other one.
    ::SetWindowPos(brought.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    ASSERT_TRUE(AfxBringProcessToFront(::GetCurrentProcessId()));
    EXPECT_TRUE(WaitServingMessages([](HWND h) { return ::IsIconic(h) == 0; }, brought.m_hWnd))
        << "the window stayed minimised";
    EXPECT_TRUE(
        WaitServingMessages([](HWND h) { return ::GetForegroundWindow() == h; }, brought.m_hWnd))
        << "the window is not in the foreground";
}
