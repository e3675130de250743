// The welcome page's browse helper with the shell's real folder browser, called in this process
// on a thread of its own: from a thread without COM or with COM in a single-threaded apartment,
// the browser opens in a single-threaded apartment and gives its pick, and the calling thread's
// COM is afterwards as it was; and on desktops of several sizes the whole browser stays on the
// screen, at (700, 500) where there is room for it.
// Its own program: a desktop of another size changes the screen size of the whole process.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "pages/BrowseForFolder.h"
#include "tests/support/CaseNames.h"
#include "tests/support/GuiHarness.h"

using namespace harness;

namespace {

enum ECom
{
    kNoCom,           // COM not initialised on the thread
    kSingleThreaded,  // initialised, in a single-threaded apartment
    kMultithreaded    // initialised, in the multithreaded apartment
};

const char* ComName(ECom eCom)
{
    return eCom == kNoCom            ? "no COM"
           : eCom == kSingleThreaded ? "single-threaded"
                                     : "multithreaded";
}

// The COM state of the calling thread, asked in a way that leaves it as it is.
ECom ComOfThisThread()
{
    HRESULT hr = ::CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    if (hr == RPC_E_CHANGED_MODE)
        return kMultithreaded;
    if (SUCCEEDED(hr))
        ::CoUninitialize();
    return hr == S_OK ? kNoCom : kSingleThreaded;
}

// One call of the browse helper on a thread of its own, in the given COM state and on the given
// desktop (NULL: this process's).
struct CBrowseCall
{
    ECom eComBefore;
    HDESK hDesktop;
    bool bSetUp;
    DWORD dwThreadId;
    int nResult;
    char szPath[MAX_PATH];
    bool bProbed;
    ECom eComWhileOpen;    // of the thread that runs the browser
    ECom eComAfter;        // right after the call
    ECom eComAtThreadEnd;  // after the thread's own CoUninitialize
};

DWORD WINAPI CallBrowseHelper(void* pParam)
{
    CBrowseCall* pCall = static_cast<CBrowseCall*>(pParam);
    pCall->dwThreadId = ::GetCurrentThreadId();
    if (pCall->hDesktop != NULL && !::SetThreadDesktop(pCall->hDesktop))
        return 1;
    HRESULT hr = S_OK;
    if (pCall->eComBefore == kSingleThreaded)
        hr = ::CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    if (hr != S_OK)
        return 1;
    pCall->bSetUp = true;
    pCall->nResult = BrowseInstallFolder(NULL, pCall->szPath);
    pCall->eComAfter = ComOfThisThread();
    if (pCall->eComBefore != kNoCom)
        ::CoUninitialize();
    pCall->eComAtThreadEnd = ComOfThisThread();
    return 0;
}

struct CFoundWindow
{
    const char* pszCaption;
    HWND hFound;
};

BOOL CALLBACK FindVisibleByCaption(HWND hwnd, LPARAM lParam)
{
    CFoundWindow* pFind = reinterpret_cast<CFoundWindow*>(lParam);
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hwnd, &dwProcessId);
    // The window's own style: a desktop made here is not on the display, so nothing on it counts
    // as visible.
    if (dwProcessId != ::GetCurrentProcessId() || (Style(hwnd) & WS_VISIBLE) == 0 ||
        Caption(hwnd) != pFind->pszCaption)
        return TRUE;
    pFind->hFound = hwnd;
    return FALSE;
}

// The browser of this process on the desktop once it is up and its callback has placed it: its
// caption is the browser's, and its thread is back in its message loop.
HWND WaitForBrowser(HDESK hDesktop)
{
    CFoundWindow find = {kFolderBrowserCaption, NULL};
    WaitUntil([&] {
        if (hDesktop != NULL)
            ::EnumDesktopWindows(hDesktop, FindVisibleByCaption, (LPARAM)&find);
        else
            ::EnumWindows(FindVisibleByCaption, (LPARAM)&find);
        return find.hFound != NULL;
    });
    if (find.hFound != NULL && !WaitUntilResponsive(find.hFound, kWaitMs))
        return NULL;
    return find.hFound;
}

// The COM state of the browser's own thread while it is open, asked from that thread: a hook
// there takes a message sent to the browser.
UINT g_uComProbe = 0;
ECom g_eComProbed = kNoCom;
bool g_bProbed = false;

LRESULT CALLBACK ProbeComOnSend(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pSent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pSent->message == g_uComProbe)
    {
        g_eComProbed = ComOfThisThread();
        g_bProbed = true;
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

bool ComOfBrowserThread(HWND hBrowser, ECom* peCom)
{
    g_uComProbe = ::RegisterWindowMessageA("KAVRINTO browse helper test: COM probe");
    g_bProbed = false;
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, ProbeComOnSend, NULL,
                                      ::GetWindowThreadProcessId(hBrowser, NULL));
    if (hHook == NULL)
        return false;
    DWORD_PTR dwResult = 0;
    ::SendMessageTimeoutA(hBrowser, g_uComProbe, 0, 0, SMTO_BLOCK, kSendTimeoutMs, &dwResult);
    ::UnhookWindowsHookEx(hHook);
    *peCom = g_eComProbed;
    return g_bProbed;
}

// Runs the call on its thread, finds the browser, gives it to endBrowser and waits for the
// thread to end.
template <class TEnd>
void RunBrowseCall(CBrowseCall* pCall, TEnd endBrowser)
{
    HANDLE hThread = ::CreateThread(NULL, 0, CallBrowseHelper, pCall, 0, NULL);
    ASSERT_TRUE(hThread != NULL);
    HWND hBrowser = WaitForBrowser(pCall->hDesktop);
    EXPECT_TRUE(hBrowser != NULL) << "the folder browser did not open";
    if (hBrowser != NULL)
    {
        pCall->bProbed = ComOfBrowserThread(hBrowser, &pCall->eComWhileOpen);
        endBrowser(hBrowser);
    }
    DWORD dwWait = ::WaitForSingleObject(hThread, hBrowser != NULL ? kWaitMs : 0);
    if (dwWait != WAIT_OBJECT_0)
        ::TerminateThread(hThread, 1);
    ::CloseHandle(hThread);
    ASSERT_EQ(dwWait, (DWORD)WAIT_OBJECT_0) << "the browse helper did not return";
    ASSERT_TRUE(pCall->bSetUp) << "the thread could not be put into its state";
}

// --- COM

struct CComCase
{
    const char* pszName;
    ECom eCom;
};

const CComCase kComCases[] = {
    {"NoCom", kNoCom},
    {"SingleThreaded", kSingleThreaded},
};

const char kPickedFolder[] = "D:\\Picked";

class BrowseHelperComTest : public ::testing::TestWithParam<CComCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(MakeFolders(kPickedFolder)); }
    void TearDown() override { EXPECT_TRUE(RemovePath(kPickedFolder)); }
};

TEST_P(BrowseHelperComTest, OpensTheBrowserAndLeavesCOMAsItWas)
{
    CBrowseCall call = CBrowseCall();
    call.eComBefore = GetParam().eCom;
    ASSERT_NO_FATAL_FAILURE(RunBrowseCall(
        &call, [](HWND hBrowser) { EXPECT_TRUE(EndBrowsing(hBrowser, kPickedFolder)); }));

    EXPECT_EQ(call.nResult, 1);
    EXPECT_STREQ(call.szPath, kPickedFolder);
    ASSERT_TRUE(call.bProbed) << "the browser's thread could not be asked";
    EXPECT_STREQ(ComName(call.eComWhileOpen), ComName(kSingleThreaded));
    EXPECT_STREQ(ComName(call.eComAfter), ComName(call.eComBefore));
    // The thread's own uninitialisation was its last: the helper's were balanced.
    EXPECT_STREQ(ComName(call.eComAtThreadEnd), ComName(kNoCom));
}

INSTANTIATE_TEST_SUITE_P(CallersCom, BrowseHelperComTest, ::testing::ValuesIn(kComCases),
                         harness::CaseName());

// --- Desktops

struct CDesktopCase
{
    const char* pszName;
    const char* pszSize;  // as Wine's registry names a desktop's size
    LONG cx, cy;
    bool bKeepsX, bKeepsY;  // the browser keeps x 700 / y 500
};

const CDesktopCase kDesktopCases[] = {
    {"Desktop1280x1024", "1280x1024", 1280, 1024, true, true},
    // 1366 x 768 laptops, and 1920 x 1080 at 150 % scaling, which a program that is not aware of
    // the scaling sees as 1280 x 720.
    {"Desktop1366x768", "1366x768", 1366, 768, true, false},
    {"Desktop1280x720", "1280x720", 1280, 720, true, false},
    {"Desktop1024x768", "1024x768", 1024, 768, false, false},
};

const char kWineDesktopsKey[] = "Software\\Wine\\Explorer\\Desktops";

class BrowserPlaceTest : public ::testing::TestWithParam<CDesktopCase>
{
};

TEST_P(BrowserPlaceTest, KeepsTheWholeBrowserOnTheScreen)
{
    const CDesktopCase& c = GetParam();
    // Wine sizes a new desktop as its registry says.
    std::string desktopName = std::string("Browser") + c.pszName;
    CRegistryValueSnapshot saved(HKEY_CURRENT_USER, kWineDesktopsKey, desktopName);
    ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, kWineDesktopsKey, desktopName, REG_SZ,
                              StoredText(c.pszSize)));
    HDESK hDesktop = ::CreateDesktopA(desktopName.c_str(), NULL, NULL, 0, GENERIC_ALL, NULL);
    ASSERT_TRUE(hDesktop != NULL);

    CBrowseCall call = CBrowseCall();
    call.eComBefore = kNoCom;
    call.hDesktop = hDesktop;
    RECT browser = {0, 0, 0, 0}, ok = {0, 0, 0, 0}, work = {0, 0, 0, 0};
    ASSERT_NO_FATAL_FAILURE(RunBrowseCall(&call, [&](HWND hBrowser) {
        browser = WindowRect(hBrowser);
        ok = WindowRect(Control(hBrowser, IDOK));
        MONITORINFO monitor;
        monitor.cbSize = sizeof(monitor);
        ::GetMonitorInfoA(::MonitorFromWindow(hBrowser, MONITOR_DEFAULTTONULL), &monitor);
        work = monitor.rcWork;
        EXPECT_TRUE(EndBrowsing(hBrowser, NULL));
    }));
    ::CloseDesktop(hDesktop);
    EXPECT_EQ(call.nResult, 0);
    EXPECT_STREQ(call.szPath, "");

    // The desktop is what the row asks for, with no taskbar in it.
    EXPECT_EQ(work.left, 0);
    EXPECT_EQ(work.top, 0);
    EXPECT_EQ(work.right, c.cx);
    EXPECT_EQ(work.bottom, c.cy);

    SCOPED_TRACE("browser at " + std::to_string(browser.left) + ", " + std::to_string(browser.top) +
                 " to " + std::to_string(browser.right) + ", " + std::to_string(browser.bottom));
    // Where it fits it stays at 700 or 500; where not, it moves just far enough, to the edge.
    if (c.bKeepsX)
        EXPECT_EQ(browser.left, 700);
    else
        EXPECT_EQ(browser.right, c.cx);
    if (c.bKeepsY)
        EXPECT_EQ(browser.top, 500);
    else
        EXPECT_EQ(browser.bottom, c.cy);
    EXPECT_GE(browser.left, 0);
    EXPECT_GE(browser.top, 0);
    EXPECT_LE(browser.right, c.cx);
    EXPECT_LE(browser.bottom, c.cy);
    // Its OK button among it.
    EXPECT_GE(ok.left, browser.left);
    EXPECT_GE(ok.top, browser.top);
    EXPECT_LE(ok.right, browser.right);
    EXPECT_LE(ok.bottom, browser.bottom);
    EXPECT_GT(ok.bottom, ok.top);
}

INSTANTIATE_TEST_SUITE_P(Desktops, BrowserPlaceTest, ::testing::ValuesIn(kDesktopCases),
                         harness::CaseName());

}  // namespace
