// The welcome page's folder browser callback, called as the shell calls it, with a window of this
// process standing in for the browser. Wine's browser never asks the callback to warn about a
// typed folder that does not exist, so every message is given to it here, one row each. And
// where it puts browsers of several sizes, with and without the monitor calls of later Windows.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pages/BrowseForFolder.h"
#include "tests/support/CaseNames.h"
#include "tests/support/GuiHarness.h"
#include "tests/support/WithoutLaterCalls.h"

using namespace harness;

namespace {

// "디렉토리가 존재하지 않습니다. 다른 폴더를 선택하십시오.." (the directory does not exist; choose
// another folder) and "경고" (warning), in code page 949.
const char kNoSuchFolderText[] =
    "\xb5\xf0\xb7\xba\xc5\xe4\xb8\xae\xb0\xa1\x20\xc1\xb8\xc0\xe7\xc7\xcf\xc1\xf6\x20\xbe\xca"
    "\xbd\xc0\xb4\xcf\xb4\xd9\x2e\x20\xb4\xd9\xb8\xa5\x20\xc6\xfa\xb4\xf5\xb8\xa6\x20\xbc\xb1"
    "\xc5\xc3\xc7\xcf\xbd\xca\xbd\xc3\xbf\xc0\x2e\x2e";
const char kWarningCaption[] = "\xb0\xe6\xb0\xed";

const char kStandInTitle[] = "Browser stand-in";
const int kStandInX = 40, kStandInY = 60, kStandInWidth = 420, kStandInHeight = 330;

// A message of the private range that the stand-in received.
struct CSentMessage
{
    UINT uMsg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const CSentMessage& other) const
    {
        return uMsg == other.uMsg && wParam == other.wParam && lParam == other.lParam;
    }
};

std::vector<CSentMessage> g_sent;

LRESULT CALLBACK StandInProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg >= WM_USER && uMsg < 0x8000)
    {
        CSentMessage sent = {uMsg, wParam, lParam};
        g_sent.push_back(sent);
        return 0;
    }
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

HWND MakeWindow(const char* pszCaption, int x, int y)
{
    static ATOM s_class = 0;
    if (s_class == 0)
    {
        WNDCLASSA wc;
        ZeroMemory(&wc, sizeof(wc));
        wc.lpfnWndProc = StandInProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = "KavrintoBrowserStandIn";
        s_class = ::RegisterClassA(&wc);
    }
    return ::CreateWindowExA(0, "KavrintoBrowserStandIn", pszCaption, WS_OVERLAPPEDWINDOW, x, y,
                             kStandInWidth, kStandInHeight, NULL, NULL, ::GetModuleHandleA(NULL),
                             NULL);
}

// Closes the first message box owned by the stand-in, after reading it, while the callback waits
// inside it; gives up once the callback has returned without one.
struct CBoxWatch
{
    HWND hOwner;
    volatile LONG bCallReturned;
    bool bSeen;
    CMessageBoxView box;
};

DWORD WINAPI WatchForBox(void* pParam)
{
    CBoxWatch* pWatch = static_cast<CBoxWatch*>(pParam);
    HWND hBox = NULL;
    WaitUntil([&] {
        hBox = WaitForMessageBoxOwnedBy(pWatch->hOwner, 0);
        return hBox != NULL || pWatch->bCallReturned;
    });
    if (hBox == NULL)
        return 0;
    pWatch->bSeen = true;
    pWatch->box = ReadMessageBox(hBox);
    ClickButton(hBox, IDOK);
    return 0;
}

struct CCallbackCase
{
    const char* pszName;
    UINT uMsg;
    int nReturned;
    bool bInitialises;  // caption "폴더 선택", top-left at (700, 500), its window noted
    bool bEnablesOk;    // BFFM_ENABLEOK, wParam 0, lParam 1, sent to the browser
    bool bWarns;        // the warning box, owned by the browser, closed with OK
};

class BrowserCallbackTest : public ::testing::TestWithParam<CCallbackCase>
{
protected:
    virtual void SetUp()
    {
        g_sent.clear();
        // The stand-in is the active window on top, as the browser is when the shell calls its
        // callback (a move that does not ask to keep the activation brings a window to the top of
        // its group anyway), with another window below it.
        m_hBelow = MakeWindow("Below the stand-in", 300, 300);
        ASSERT_TRUE(m_hBelow != NULL);
        ::ShowWindow(m_hBelow, SW_SHOW);
        m_hStandIn = MakeWindow(kStandInTitle, kStandInX, kStandInY);
        ASSERT_TRUE(m_hStandIn != NULL);
        ::ShowWindow(m_hStandIn, SW_SHOW);
        ::SetForegroundWindow(m_hStandIn);
        ::SetActiveWindow(m_hStandIn);
        ASSERT_EQ(::GetActiveWindow(), m_hStandIn);
        ASSERT_EQ(::GetWindow(m_hStandIn, GW_HWNDNEXT), m_hBelow);
    }

    virtual void TearDown()
    {
        if (m_hBelow != NULL)
            ::DestroyWindow(m_hBelow);
        if (m_hStandIn != NULL)
            ::DestroyWindow(m_hStandIn);
    }

    HWND m_hStandIn = NULL;
    HWND m_hBelow = NULL;
};

}  // namespace

TEST_P(BrowserCallbackTest, DoesWhatTheMessageAsksOfTheBrowser)
{
    const CCallbackCase& c = GetParam();
    HWND hPrev = ::GetWindow(m_hStandIn, GW_HWNDPREV);
    HWND hNext = ::GetWindow(m_hStandIn, GW_HWNDNEXT);
    // What the shell passes: a typed name for a failed validation, an item list otherwise.
    static const char kTypedName[] = "C:\\No such folder";
    LPITEMIDLIST pidlDrives = NULL;
    ::SHGetSpecialFolderLocation(NULL, CSIDL_DRIVES, &pidlDrives);
    LPARAM lParam = c.uMsg == BFFM_VALIDATEFAILEDA ? (LPARAM)kTypedName : (LPARAM)pidlDrives;

    CBoxWatch watch = {m_hStandIn, FALSE, false, CMessageBoxView()};
    HANDLE hWatcher = ::CreateThread(NULL, 0, WatchForBox, &watch, 0, NULL);
    ASSERT_TRUE(hWatcher != NULL);
    // Where "Browse" keeps the browser's window, to bring it forward later.
    HWND hNoted = NULL;
    int nReturned = BrowseFolderCallback(m_hStandIn, c.uMsg, lParam, (LPARAM)&hNoted);
    ::InterlockedExchange(&watch.bCallReturned, TRUE);
    EXPECT_EQ(::WaitForSingleObject(hWatcher, kWaitMs), WAIT_OBJECT_0);
    ::CloseHandle(hWatcher);
    ::CoTaskMemFree(pidlDrives);

    EXPECT_EQ(nReturned, c.nReturned);
    EXPECT_EQ(hNoted, c.bInitialises ? m_hStandIn : (HWND)NULL);

    RECT rect = WindowRect(m_hStandIn);
    EXPECT_EQ(Caption(m_hStandIn), c.bInitialises ? kFolderBrowserCaption : kStandInTitle);
    EXPECT_EQ(rect.left, c.bInitialises ? 700 : kStandInX);
    EXPECT_EQ(rect.top, c.bInitialises ? 500 : kStandInY);
    EXPECT_EQ(rect.right - rect.left, kStandInWidth);
    EXPECT_EQ(rect.bottom - rect.top, kStandInHeight);
    EXPECT_EQ(::GetWindow(m_hStandIn, GW_HWNDPREV), hPrev) << "the browser moved in the z-order";
    EXPECT_EQ(::GetWindow(m_hStandIn, GW_HWNDNEXT), hNext) << "the browser moved in the z-order";
    EXPECT_EQ(ExStyle(m_hStandIn) & WS_EX_TOPMOST, 0u);
    EXPECT_TRUE(::IsWindowVisible(m_hStandIn));

    std::vector<CSentMessage> expectedSent;
    if (c.bEnablesOk)
        expectedSent.push_back({BFFM_ENABLEOK, 0, 1});
    EXPECT_TRUE(g_sent == expectedSent) << g_sent.size() << " messages sent to the browser";

    ASSERT_EQ(watch.bSeen, c.bWarns);
    if (c.bWarns)
    {
        EXPECT_EQ(watch.box.hOwner, m_hStandIn);
        EXPECT_EQ(watch.box.caption, kWarningCaption);
        EXPECT_EQ(watch.box.texts, std::vector<std::string>(1, kNoSuchFolderText));
        EXPECT_EQ(watch.box.buttons, std::vector<int>(1, IDOK));
        EXPECT_FALSE(watch.box.bShowsIcon);
    }
}

static const CCallbackCase kCallbackCases[] = {
    {"Initialized", BFFM_INITIALIZED, 0, true, false, false},
    {"SelectionChanged", BFFM_SELCHANGED, 0, false, true, false},
    // 1 keeps the browser open.
    {"ValidateFailedA", BFFM_VALIDATEFAILEDA, 1, false, false, true},
    {"ValidateFailedW", BFFM_VALIDATEFAILEDW, 0, false, false, false},
    {"IUnknown", BFFM_IUNKNOWN, 0, false, false, false},
    {"Zero", 0, 0, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(BrowserMessages, BrowserCallbackTest, ::testing::ValuesIn(kCallbackCases),
                         harness::CaseName());

namespace {

// Where the callback puts a browser of a given size: at (700, 500) where it fits in the work
// area, moved to the work area's right and bottom edges where not, to its top-left corner when
// larger. With the system's monitor calls, and without them (as on Windows 95 and NT 4.0, where
// the screen's work area stands in). On this process's own desktop: Wine's SPI_GETWORKAREA does
// not follow a desktop of another size.
enum EPlace
{
    kAt700x500,
    kAtRightAndBottomEdges,
    kAtTopLeftCorner
};

struct CPlaceCase
{
    const char* pszName;
    int cx, cy;
    EPlace ePlace;
    bool bWithoutLaterCalls;
};

const CPlaceCase kPlaceCases[] = {
    {"FitsWithMonitorCalls", kStandInWidth, kStandInHeight, kAt700x500, false},
    {"FitsWithoutMonitorCalls", kStandInWidth, kStandInHeight, kAt700x500, true},
    {"TooLargeWithMonitorCalls", 700, 600, kAtRightAndBottomEdges, false},
    {"TooLargeWithoutMonitorCalls", 700, 600, kAtRightAndBottomEdges, true},
    {"LargerThanTheScreenWithMonitorCalls", 3000, 2500, kAtTopLeftCorner, false},
    {"LargerThanTheScreenWithoutMonitorCalls", 3000, 2500, kAtTopLeftCorner, true},
};

void PrintTo(const CPlaceCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class BrowserPlaceTest : public ::testing::TestWithParam<CPlaceCase>
{
};

}  // namespace

TEST_P(BrowserPlaceTest, KeepsTheBrowserInTheWorkArea)
{
    const CPlaceCase& c = GetParam();
    RECT work = {0, 0, 0, 0};
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    ASSERT_GT(work.right - work.left, 700 + kStandInWidth) << "the screen is too small here";
    ASSERT_GT(work.bottom - work.top, 500 + kStandInHeight) << "the screen is too small here";
    HWND hStandIn = MakeWindow(kStandInTitle, kStandInX, kStandInY);
    ASSERT_TRUE(hStandIn != NULL);
    ::SetWindowLongA(hStandIn, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    ::SetWindowPos(hStandIn, NULL, kStandInX, kStandInY, c.cx, c.cy,
                   SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    ASSERT_EQ(WindowRect(hStandIn).right - WindowRect(hStandIn).left, c.cx);

    {
        std::unique_ptr<CWithoutLaterCalls> without;
        if (c.bWithoutLaterCalls)
            without.reset(new CWithoutLaterCalls);
        BrowseFolderCallback(hStandIn, BFFM_INITIALIZED, 0, 0);
    }
    RECT rect = WindowRect(hStandIn);
    ::DestroyWindow(hStandIn);

    switch (c.ePlace)
    {
    case kAt700x500:
        EXPECT_EQ(rect.left, 700);
        EXPECT_EQ(rect.top, 500);
        break;
    case kAtRightAndBottomEdges:
        EXPECT_EQ(rect.right, work.right);
        EXPECT_EQ(rect.bottom, work.bottom);
        break;
    case kAtTopLeftCorner:
        EXPECT_EQ(rect.left, work.left);
        EXPECT_EQ(rect.top, work.top);
        break;
    }
    EXPECT_EQ(rect.right - rect.left, c.cx);
    EXPECT_EQ(rect.bottom - rect.top, c.cy);
}

INSTANTIATE_TEST_SUITE_P(BrowserSizes, BrowserPlaceTest, ::testing::ValuesIn(kPlaceCases),
                         harness::CaseName());
