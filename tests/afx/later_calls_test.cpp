// The calls of later Windows (afx/afxlatercalls.h), inside the test process: each is looked up
// once, under its own name in its system DLL; and where the lookup finds none, as on the oldest
// Windows the installer loads on, the stand-ins do the calls' work: the root window of a window,
// and with it a dialog's keyboard navigation in the framework's modal loop; the work area of the
// screen. The object names of the single-instance claim follow the system's version, which is
// the one the system reports.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "tests/afx/AfxTestDialogs.h"
#include "tests/support/CaseNames.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/WithoutLaterCalls.h"

using harness::CWithoutLaterCalls;

namespace {

// What the framework asked the lookup for, answered as the system answers.
struct CAskedCall
{
    std::string module;
    std::string name;
    bool bFound;
};

std::vector<CAskedCall> s_asked;

FARPROC RecordingLookup(const char* pszModule, const char* pszName)
{
    HMODULE hModule = ::GetModuleHandleA(pszModule);
    FARPROC pfn = hModule != NULL ? ::GetProcAddress(hModule, pszName) : NULL;
    CAskedCall asked = {pszModule, pszName, pfn != NULL};
    s_asked.push_back(asked);
    return pfn;
}

class CRecordedLookups
{
public:
    CRecordedLookups()
    {
        s_asked.clear();
        AfxSetLaterCallLookup(RecordingLookup);
    }
    ~CRecordedLookups() { AfxSetLaterCallLookup(NULL); }
};

HWND MakeWindow(DWORD dwStyle, HWND hParent)
{
    const RECT place = {10, 10, 210, 110};
    return harness::MakePlainWindow("", dwStyle, place, hParent);
}

// A window tree: a top-level window with a child and a grandchild, and a pop-up owned by the
// top-level window with a child of its own. An owner is not a parent: the pop-up is a root.
struct CWindowTree
{
    CWindowTree()
    {
        hTop = MakeWindow(WS_OVERLAPPEDWINDOW, NULL);
        hChild = MakeWindow(WS_CHILD | WS_VISIBLE, hTop);
        hGrandchild = MakeWindow(WS_CHILD | WS_VISIBLE, hChild);
        hOwned = MakeWindow(WS_POPUP | WS_CAPTION, hTop);
        hOwnedChild = MakeWindow(WS_CHILD | WS_VISIBLE, hOwned);
        hDestroyed = MakeWindow(WS_OVERLAPPEDWINDOW, NULL);
        ::DestroyWindow(hDestroyed);
    }
    ~CWindowTree()
    {
        ::DestroyWindow(hOwned);
        ::DestroyWindow(hTop);
    }
    bool Made() const
    {
        return hTop != NULL && hChild != NULL && hGrandchild != NULL && hOwned != NULL &&
               hOwnedChild != NULL && hDestroyed != NULL;
    }

    HWND hTop, hChild, hGrandchild, hOwned, hOwnedChild, hDestroyed;
};

struct CLookupRow
{
    const char* pszName;
    bool bWithoutLaterCalls;
};

void PrintTo(const CLookupRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

const CLookupRow kLookupRows[] = {
    {"WithTheSystemsCalls", false},
    {"WithoutLaterCalls", true},
};

class LaterCallsTest : public ::testing::TestWithParam<CLookupRow>
{
protected:
    virtual void SetUp() override
    {
        if (GetParam().bWithoutLaterCalls)
            AfxSetLaterCallLookup(NoLaterCalls);
    }
    virtual void TearDown() override { AfxSetLaterCallLookup(NULL); }

    static FARPROC NoLaterCalls(const char*, const char*) { return NULL; }
};

// The test dialog, run modally: it comes with the focus on its first field, is given a Tab
// through its queue, and then, at a posted "Next", notes where the focus is and ends.
class CTabDialog : public CDialog
{
public:
    CTabDialog() : CDialog(IDD_AFX_TEST), m_nFocusAfterTab(0) {}

    int m_nFocusAfterTab;

protected:
    virtual BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ::ShowWindow(m_hWnd, SW_SHOW);
        HWND hField = ::GetDlgItem(m_hWnd, IDC_AFX_FIELD);
        ::SetFocus(hField);
        ::PostMessageA(hField, WM_KEYDOWN, VK_TAB, 0x000F0001);
        ::PostMessageA(hField, WM_KEYUP, VK_TAB, 0xC00F0001);
        HWND hNext = ::GetDlgItem(m_hWnd, IDC_AFX_NEXT);
        ::PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_AFX_NEXT, BN_CLICKED), (LPARAM)hNext);
        return FALSE;  // the focus is set
    }
    virtual void OnOK() override {}
    virtual void OnCancel() override {}
    afx_msg void OnNext()
    {
        m_nFocusAfterTab = ::GetDlgCtrlID(::GetFocus());
        EndDialog(IDOK);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTabDialog, CDialog)
    ON_BN_CLICKED(IDC_AFX_NEXT, &CTabDialog::OnNext)
END_MESSAGE_MAP()

}  // namespace

TEST(LaterCallLookupTest, LooksUpEachCallOnceUnderItsNameInItsSystemDll)
{
    CWindowTree tree;
    ASSERT_TRUE(tree.Made());
    CRecordedLookups recorded;
    RECT rect = {700, 500, 900, 800};
    for (int i = 0; i < 3; ++i)
    {
        RECT work;
        EXPECT_EQ(AfxGetRootWindow(tree.hChild), tree.hTop);
        EXPECT_TRUE(AfxGetWorkAreaNear(rect, &work));
    }
    ASSERT_EQ(s_asked.size(), 3u) << "each call is looked up once";
    const char* apszNames[] = {"GetAncestor", "MonitorFromRect", "GetMonitorInfoA"};
    for (size_t i = 0; i < s_asked.size(); ++i)
    {
        SCOPED_TRACE(apszNames[i]);
        EXPECT_EQ(s_asked[i].module, "user32.dll");
        EXPECT_EQ(s_asked[i].name, apszNames[i]);
        EXPECT_TRUE(s_asked[i].bFound) << "the system's user32.dll has no such call";
    }
}

TEST_P(LaterCallsTest, RootWindowIsTheTopLevelWindowThatHoldsIt)
{
    CWindowTree tree;
    ASSERT_TRUE(tree.Made());
    struct CRootRow
    {
        const char* pszName;
        HWND hWnd;
        HWND hRoot;
    };
    const CRootRow rows[] = {
        {"TopLevel", tree.hTop, tree.hTop},
        {"Child", tree.hChild, tree.hTop},
        {"Grandchild", tree.hGrandchild, tree.hTop},
        {"OwnedPopup", tree.hOwned, tree.hOwned},
        {"ChildOfOwnedPopup", tree.hOwnedChild, tree.hOwned},
        {"NoWindow", NULL, NULL},
        {"DestroyedWindow", tree.hDestroyed, NULL},
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
    {
        SCOPED_TRACE(rows[i].pszName);
        EXPECT_EQ(AfxGetRootWindow(rows[i].hWnd), rows[i].hRoot);
    }
}

// The framework's modal loop finds the dialog of a control's message through its root window.
TEST_P(LaterCallsTest, TabInTheModalLoopMovesToTheNextField)
{
    CTabDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nFocusAfterTab, IDC_AFX_SECOND_FIELD);
}

// One monitor here: the screen's work area is that monitor's.
TEST_P(LaterCallsTest, WorkAreaIsTheScreensWorkArea)
{
    RECT expected = {0, 0, 0, 0};
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &expected, 0));
    struct CPlaceRow
    {
        const char* pszName;
        RECT rect;
    };
    const CPlaceRow rows[] = {
        {"OnTheScreen", {700, 500, 900, 800}},
        {"PastTheScreen", {5000, 5000, 5400, 5300}},
        {"Empty", {0, 0, 0, 0}},
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
    {
        SCOPED_TRACE(rows[i].pszName);
        RECT work = {-1, -1, -1, -1};
        ASSERT_TRUE(AfxGetWorkAreaNear(rows[i].rect, &work));
        EXPECT_TRUE(::EqualRect(&work, &expected))
            << work.left << ", " << work.top << " to " << work.right << ", " << work.bottom;
    }
    EXPECT_GT(expected.right, expected.left);
    EXPECT_GT(expected.bottom, expected.top);
}

INSTANTIATE_TEST_SUITE_P(Lookups, LaterCallsTest, ::testing::ValuesIn(kLookupRows),
                         harness::CaseName());

// Object namespaces ("Local\") came with Windows 2000; Windows 9x and NT 4.0 refuse a backslash
// in an object name.
TEST(ObjectNamespacesTest, FollowTheSystemsVersion)
{
    struct CVersionRow
    {
        const char* pszName;
        DWORD dwPlatformId, dwMajor, dwMinor;
        BOOL bNamespaces;
    };
    const CVersionRow rows[] = {
        {"Windows95", VER_PLATFORM_WIN32_WINDOWS, 4, 0, FALSE},
        {"Windows98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, FALSE},
        {"WindowsMe", VER_PLATFORM_WIN32_WINDOWS, 4, 90, FALSE},
        {"WindowsNT351", VER_PLATFORM_WIN32_NT, 3, 51, FALSE},
        {"WindowsNT4", VER_PLATFORM_WIN32_NT, 4, 0, FALSE},
        {"Windows2000", VER_PLATFORM_WIN32_NT, 5, 0, TRUE},
        {"WindowsXP", VER_PLATFORM_WIN32_NT, 5, 1, TRUE},
        {"Windows10", VER_PLATFORM_WIN32_NT, 10, 0, TRUE},
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
    {
        SCOPED_TRACE(rows[i].pszName);
        OSVERSIONINFOA version;
        ZeroMemory(&version, sizeof(version));
        version.dwOSVersionInfoSize = sizeof(version);
        version.dwPlatformId = rows[i].dwPlatformId;
        version.dwMajorVersion = rows[i].dwMajor;
        version.dwMinorVersion = rows[i].dwMinor;
        EXPECT_EQ(AfxHasObjectNamespaces(version), rows[i].bNamespaces);
    }
}

// This prefix reports a Windows with namespaces (the Windows 98 whole run covers the other).
TEST(ObjectNamespacesTest, SessionNameKeepsItsPrefixWhereThereAreNamespaces)
{
    const char kName[] = "Local\\KAVRINTO test name";
    EXPECT_STREQ(AfxSessionObjectName(kName), "Local\\KAVRINTO test name");
    EXPECT_STREQ(AfxSessionObjectName("plain name"), "plain name");
}

// The version the framework hands on is the system's own, asked in the form every Windows takes.
TEST(SystemVersionTest, IsWhatTheSystemReports)
{
    OSVERSIONINFOA reported;
    ZeroMemory(&reported, sizeof(reported));
    reported.dwOSVersionInfoSize = sizeof(reported);
    ASSERT_TRUE(::GetVersionExA(&reported));
    const OSVERSIONINFOA& version = AfxGetSystemVersion();
    EXPECT_EQ(version.dwOSVersionInfoSize, sizeof(OSVERSIONINFOA));
    EXPECT_EQ(version.dwPlatformId, reported.dwPlatformId);
    EXPECT_EQ(version.dwMajorVersion, reported.dwMajorVersion);
    EXPECT_EQ(version.dwMinorVersion, reported.dwMinorVersion);
    EXPECT_EQ(version.dwBuildNumber, reported.dwBuildNumber);
}
