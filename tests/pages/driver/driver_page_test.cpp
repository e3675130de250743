// The driver page before its "Next  >>": how the welcome page hands over to it, the texts it
// shows for the install folder, its read-only path field, keys and close requests that must do
// nothing, and "Exit". The stand-in is set to end at once, so that an installation started by
// mistake would show in its log.
#include <string.h>

#include <string>
#include <vector>

#include "tests/pages/driver/DriverTestSupport.h"
#include "tests/support/CaseNames.h"

using namespace harness;
using namespace driver_test;

namespace {

DWORD_PTR SendAndWait(HWND hWnd, UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    EXPECT_TRUE(::SendMessageTimeoutA(hWnd, uMsg, wParam, lParam, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                                      kSendTimeoutMs, &result) != 0)
        << "message " << uMsg << " was not answered";
    return result;
}

}  // namespace

class DriverPageTest : public InstallerTest
{
protected:
    // The driver page for the default install folder, the stand-in ending at once.
    void StartAtDefaultDriverPage()
    {
        m_hDriver = StartAtDriverPage();
        ASSERT_TRUE(m_hDriver != NULL);
    }

    // The driver page is still the one page on screen, as it came, and nothing was installed.
    void ExpectUntouchedDriverPage(const RECT& rectBefore)
    {
        EXPECT_TRUE(m_installer.IsRunning());
        EXPECT_TRUE(WaitUntilResponsive(m_hDriver));
        std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
        ASSERT_EQ(visible.size(), 1u);
        EXPECT_EQ(visible[0], m_hDriver);
        RECT rectAfter = WindowRect(m_hDriver);
        EXPECT_TRUE(::EqualRect(&rectBefore, &rectAfter));
        EXPECT_EQ(ControlText(m_hDriver, kDriverPath), "C:\\KAVRINTO\\Driver");
        EXPECT_EQ(ControlText(m_hDriver, kDriverLabel),
                  "Default Driver Path C:\\KAVRINTO\\Driver !!");
        EXPECT_TRUE(IsControlEnabled(m_hDriver, kDriverNext));
        EXPECT_TRUE(FindTopWindow(m_installer.Id(), kAccessCaption) == NULL)
            << "the access page was created";
        EXPECT_TRUE(FolderEntries("C:\\KAVRINTO\\Driver").empty()) << "driver files were written";
        EXPECT_TRUE(ReadStandInStarts().empty()) << "the driver setup program was started";
    }

    HWND m_hWelcome = NULL;
    HWND m_hDriver = NULL;
};

// The welcome page's "Next  >>" for a folder: the page that takes its place and what it shows.
struct CFolderCase
{
    const char* pszName;
    const char* pszTyped;    // typed on the welcome page; NULL: the default is kept
    const char* pszInstall;  // the install folder that results
};

class DriverPageFolderTest : public DriverPageTest,
                             public ::testing::WithParamInterface<CFolderCase>
{
};

TEST_P(DriverPageFolderTest, TakesTheWelcomePagesPlaceAndShowsTheDriverFolder)
{
    const CFolderCase& c = GetParam();
    m_hWelcome = StartAtWelcome(StandInEnvironment("auto"), kVisible);
    ASSERT_TRUE(m_hWelcome != NULL);
    if (c.pszTyped != NULL)
    {
        ASSERT_TRUE(TypeWelcomeFolder(m_hWelcome, c.pszTyped));
    }
    RECT welcomeRect = WindowRect(m_hWelcome);

    ASSERT_TRUE(ClickButton(m_hWelcome, kWelcomeNext));
    m_hDriver = WaitForVisibleWindow(m_installer.Id(), kDriverCaption);
    ASSERT_TRUE(m_hDriver != NULL) << "the driver page did not appear";
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(m_hWelcome); }))
        << "the welcome page stays on screen";

    std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
    ASSERT_EQ(visible.size(), 1u) << "more than one page on screen";
    EXPECT_EQ(visible[0], m_hDriver);
    RECT driverRect = WindowRect(m_hDriver);
    EXPECT_TRUE(::EqualRect(&welcomeRect, &driverRect))
        << "the driver page is not where the welcome page stood";
    EXPECT_TRUE(::GetWindow(m_hDriver, GW_OWNER) == m_hWelcome);
    EXPECT_FALSE(IsControlEnabled(m_hWelcome, kWelcomeNext));
    EXPECT_TRUE(IsControlEnabled(m_hDriver, kDriverNext));

    const std::string install = c.pszInstall;
    EXPECT_EQ(ControlText(m_hDriver, kDriverLabel),
              "Default Driver Path " + install + "\\Driver !!");
    EXPECT_EQ(ControlText(m_hDriver, kDriverPath), install + "\\Driver");
    EXPECT_TRUE(FolderEntries(install + "\\Driver").empty());
    EXPECT_TRUE(ReadStandInStarts().empty());
}

static const CFolderCase kFolderCases[] = {
    {"DefaultFolder", NULL, "C:\\KAVRINTO"},
    {"TypedFolder", "D:\\Flash Tool", "D:\\Flash Tool"},
    {"DriveRoot", "D:\\", "D:\\KAVRINTO"},
};

INSTANTIATE_TEST_SUITE_P(InstallFolders, DriverPageFolderTest, ::testing::ValuesIn(kFolderCases),
                         harness::CaseName());

TEST_F(DriverPageTest, PathFieldCanBeSelectedButNotChanged)
{
    StartAtDefaultDriverPage();
    RECT rectBefore = WindowRect(m_hDriver);
    HWND hField = Control(m_hDriver, kDriverPath);
    EXPECT_NE(Style(hField) & ES_READONLY, 0u);

    ASSERT_TRUE(WaitUntilTakesInput(m_hDriver));
    ASSERT_TRUE(FocusControl(m_hDriver, kDriverPath));
    ASSERT_TRUE(ReplaceText(hField, "D:\\Elsewhere"));
    ASSERT_TRUE(TypeText(hField, "\b\b\bX"));
    ASSERT_TRUE(::PostMessageA(hField, WM_CUT, 0, 0));
    ASSERT_TRUE(::PostMessageA(hField, WM_CLEAR, 0, 0));
    ASSERT_TRUE(PostKey(hField, VK_DELETE));
    ASSERT_TRUE(::PostMessageA(hField, EM_SETSEL, 0, -1));
    ASSERT_TRUE(FlushPostedMessages(m_hDriver));

    // The whole text is selected, and still there.
    DWORD_PTR selection = SendAndWait(hField, EM_GETSEL);
    EXPECT_EQ(LOWORD(selection), 0u);
    EXPECT_EQ(HIWORD(selection), (unsigned)strlen("C:\\KAVRINTO\\Driver"));
    ExpectUntouchedDriverPage(rectBefore);
}

// Enter, Esc and every way of asking the page to close leave it as it was.
TEST_F(DriverPageTest, KeysAndCloseRequestsLeaveThePageAsItWas)
{
    StartAtDefaultDriverPage();
    RECT rectBefore = WindowRect(m_hDriver);
    ASSERT_TRUE(WaitUntilTakesInput(m_hDriver));

    ExpectKeysAndCloseRequestsChangeNothing(m_installer, m_hDriver, kDriverPath,
                                            [&] { ExpectUntouchedDriverPage(rectBefore); });
}

TEST_F(DriverPageTest, ExitEndsTheProcessWithCodeZeroAndWritesNoDriverFile)
{
    StartAtDefaultDriverPage();

    ASSERT_TRUE(ClickButton(m_hDriver, kDriverExit));
    DWORD dwExitCode = 1;
    ASSERT_TRUE(m_installer.WaitForExit(kExitWaitMs, &dwExitCode));
    EXPECT_EQ(dwExitCode, 0u);
    EXPECT_TRUE(TopWindows(m_installer.Id()).empty());

    // The welcome page's folders stay; nothing went into them.
    EXPECT_TRUE(IsFolder("C:\\KAVRINTO\\Driver"));
    EXPECT_TRUE(FolderEntries("C:\\KAVRINTO\\Driver").empty());
    EXPECT_TRUE(ReadStandInStarts().empty());
}
