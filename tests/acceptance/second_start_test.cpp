// The installer started a second time while it runs, as by a second double-click on its icon:
// the second one brings the running installer's page to the front (while it waits for the driver
// setup program, that program's window, also one that an earlier run left running and the
// installer found) and ends with exit code 0, leaving no file, no registry value and no window;
// the first runs on to a whole installation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/acceptance/PrefixSnapshot.h"
#include "tests/support/CaseNames.h"
#include "tests/support/GuiHarness.h"

using namespace harness;

namespace {

// A window of the test's own in the foreground, so that the running installer is behind it
// (none when bMake is false: another window stands in front then).
class CWindowInFront
{
public:
    explicit CWindowInFront(bool bMake) : m_hWnd(NULL)
    {
        if (!bMake)
            return;
        const RECT place = {100, 100, 700, 600};
        m_hWnd = harness::MakePlainWindow("In front of the installer",
                                          WS_OVERLAPPEDWINDOW | WS_VISIBLE, place);
        ::SetForegroundWindow(m_hWnd);
    }
    ~CWindowInFront()
    {
        if (m_hWnd != NULL)
            ::DestroyWindow(m_hWnd);
    }
    HWND m_hWnd;
};

enum EStage
{
    kOnWelcomePage,
    kOnMinimisedWelcomePage,   // as from its taskbar button
    kOnAccessPage,             // the driver setup program has run and ended
    kWaitingForDriverSetup,    // the access page waits for the driver setup program's "Close"
    kDriverSetupBehind,        // the same, another program's window in front of it
    kEarlierDriverSetupBehind  // the same for one an earlier run left running, which it found
};

struct CStageRow
{
    const char* pszName;
    EStage eStage;
};

const CStageRow kStageRows[] = {
    {"OnWelcomePage", kOnWelcomePage},
    {"OnMinimisedWelcomePage", kOnMinimisedWelcomePage},
    // Its pages are owned windows of the hidden welcome page by then.
    {"OnAccessPage", kOnAccessPage},
    // The page does not answer then; the driver setup program's window is the one to keep in
    // front, or to bring there.
    {"WaitingForDriverSetup", kWaitingForDriverSetup},
    {"WaitingForDriverSetupBehindAnotherProgram", kDriverSetupBehind},
    // The installer did not start this one: it found it running and waits for it.
    {"WaitingForAnEarlierRunsDriverSetupBehindAnotherProgram", kEarlierDriverSetupBehind},
};

HWND VisibleStandInWindow()
{
    HWND hStandIn = ::FindWindowA(NULL, kStandInCaption);
    return hStandIn != NULL && ::IsWindowVisible(hStandIn) ? hStandIn : NULL;
}

class SecondStartTest : public InstallerTest, public ::testing::WithParamInterface<CStageRow>
{
protected:
    EStage Stage() const { return GetParam().eStage; }
    bool WaitsForDriverSetup() const
    {
        return Stage() == kWaitingForDriverSetup || Stage() == kDriverSetupBehind ||
               Stage() == kEarlierDriverSetupBehind;
    }
    std::string StandInLog() const { return std::string(kScratchFolder) + "\\standin.log"; }

    // The first installer on the row's page once that page waits for the user, or for the
    // driver setup program.
    HWND StartFirstInstaller()
    {
        if (Stage() == kEarlierDriverSetupBehind && !StartEarlierDriverSetup())
            return NULL;
        std::vector<std::string> environment(1, "KAVRINTO_STANDIN_LOG=" + StandInLog());
        if (!WaitsForDriverSetup())
            environment.push_back("KAVRINTO_STANDIN_EXIT=auto");
        HWND hWelcome = StartAtWelcome(environment, kVisible);
        if (hWelcome == NULL)
            return NULL;
        if (Stage() == kOnMinimisedWelcomePage)
        {
            ::ShowWindow(hWelcome, SW_MINIMIZE);
            EXPECT_TRUE(WaitUntil([&] { return ::IsIconic(hWelcome) != 0; }));
        }
        if (Stage() != kOnAccessPage && !WaitsForDriverSetup())
            return hWelcome;
        HWND hDriver = WalkToDriverPage(hWelcome);
        return Stage() == kOnAccessPage ? AccessPageAfterDriverSetup(hDriver)
                                        : WalkToAccessPage(hDriver, kVisible, kWaitMs);
    }

    // What an earlier run, ended while it waited for the driver setup program, left: the whole
    // package in the default driver folder and its Setup.exe running, its window waiting for
    // "Close". Its start is logged where the installer's would be.
    bool StartEarlierDriverSetup()
    {
        const std::string driverFolder = "C:\\KAVRINTO\\Driver";
        EXPECT_TRUE(MakeFolders(driverFolder));
        for (int i = 0; i < kDriverPackageFileCount; ++i)
        {
            const char* pszName = kDriverPackageFiles[i].pszName;
            if (!WriteFileBytes(driverFolder + "\\" + pszName, FileBytes(PayloadFilePath(pszName))))
            {
                ADD_FAILURE() << "the earlier run's " << pszName << " cannot be written";
                return false;
            }
        }
        const std::string setup = driverFolder + "\\Setup.exe";
        ::SetEnvironmentVariableA("KAVRINTO_STANDIN_LOG", StandInLog().c_str());
        bool bStarted = m_earlierSetup.Start(setup, "\"" + setup + "\"");
        ::SetEnvironmentVariableA("KAVRINTO_STANDIN_LOG", NULL);
        EXPECT_TRUE(bStarted) << "the earlier run's Setup.exe did not start";
        bool bShown =
            bStarted && WaitForVisibleWindow(m_earlierSetup.Id(), kStandInCaption) != NULL;
        EXPECT_TRUE(bShown || !bStarted) << "the earlier run's Setup.exe shows no window";
        return bShown;
    }

    CChildProcess m_earlierSetup;

    // Ended before the sandbox is reset, which could not remove its file while it runs.
    void TearDown() override
    {
        m_earlierSetup.Terminate();
        InstallerTest::TearDown();
    }

    // The access page, after the driver setup program behind it has run once and ended.
    HWND AccessPageAfterDriverSetup(HWND hDriver)
    {
        HWND hAccess = WalkToAccessPage(hDriver, kVisible, kWaitMs);
        return hAccess != NULL && DriverSetupEnded() ? hAccess : NULL;
    }

    bool DriverSetupEnded()
    {
        bool bRanOnce = WaitUntil([&] { return ReadStandInLog(StandInLog()).starts.size() == 1; },
                                  kInstallWaitMs);
        EXPECT_TRUE(bRanOnce) << "the driver setup program did not run once";
        EXPECT_TRUE(WaitUntil([&] { return VisibleStandInWindow() == NULL; }));
        return bRanOnce;
    }
};

}  // namespace

TEST_P(SecondStartTest, BringsTheRunningInstallerForwardAndLeavesNothing)
{
    HWND hPage = StartFirstInstaller();
    ASSERT_TRUE(hPage != NULL);
    HWND hStandIn = NULL;
    if (WaitsForDriverSetup())
    {
        ASSERT_TRUE(WaitUntil([&] { return (hStandIn = VisibleStandInWindow()) != NULL; }))
            << "the driver setup program's window did not come";
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == hStandIn; }))
            << "the driver setup program's window did not come to the front";
    }
    // What is in front before the second start: the driver setup program's window, or one of
    // the test's own with the installer (and the driver setup program) behind it.
    CWindowInFront inFront(Stage() != kWaitingForDriverSetup);
    HWND hInFront = Stage() == kWaitingForDriverSetup ? hStandIn : inFront.m_hWnd;
    ASSERT_TRUE(hInFront != NULL);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == hInFront; }))
        << "the window in front did not come to the front";
    CPrefixSnapshot before = TakePrefixSnapshot();

    // Started from the same copy, as a second double-click on its icon does.
    CChildProcess second;
    ASSERT_TRUE(second.Start(InstallerCopyPath(), std::string(), 0, NULL, kWorkingFolder));
    std::vector<HWND> shown;
    bool bEnded = WaitUntil(
        [&] {
            std::vector<HWND> now = VisibleTopWindows(second.Id());
            shown.insert(shown.end(), now.begin(), now.end());
            return !second.IsRunning();
        },
        kExitWaitMs);
    ASSERT_TRUE(bEnded) << "the second installer did not end";
    DWORD dwExitCode = 1;
    ASSERT_TRUE(second.WaitForExit(kExitWaitMs, &dwExitCode));
    EXPECT_EQ(dwExitCode, 0u);
    EXPECT_EQ(shown.size(), 0u) << "the second installer showed a window";

    if (WaitsForDriverSetup())
    {
        EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == hStandIn; }))
            << "the driver setup program's window is not in front";
    }
    else
    {
        // The second installer asks for the page to come forward; the page's own thread makes
        // it the foreground window when it handles that, after the second installer may have
        // ended.
        EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == hPage; }))
            << "the running installer's page is not in front";
        EXPECT_TRUE(WaitUntil([&] { return !::IsIconic(hPage); })) << "the page stayed minimised";
    }
    EXPECT_EQ(VisibleTopWindows(m_installer.Id()), std::vector<HWND>(1, hPage));
    std::vector<CSnapshotChange> changes = CompareSnapshots(before, TakePrefixSnapshot());
    std::string unexpected;
    for (size_t i = 0; i < changes.size(); ++i)
        if (!IsMaintainedByWine(changes[i]))
            unexpected += "\n  " + changes[i].Describe();
    EXPECT_TRUE(unexpected.empty()) << "the second installer changed the prefix:" << unexpected;

    // The first one runs on: the service-centre installation into the default folder.
    HWND hAccess = NULL;
    if (WaitsForDriverSetup())
    {
        ASSERT_TRUE(ClickButton(hStandIn, IDOK));
        ASSERT_TRUE(DriverSetupEnded());
        ASSERT_TRUE(WaitUntilReady(hPage));
        hAccess = hPage;
    }
    else
    {
        hAccess =
            Stage() == kOnAccessPage ? hPage : AccessPageAfterDriverSetup(WalkToDriverPage(hPage));
    }
    ASSERT_TRUE(hAccess != NULL);
    ASSERT_TRUE(ClickButton(hAccess, kAccessNext));
    HWND hDone = WaitForVisibleWindow(m_installer.Id(), kServiceDoneCaption, kInstallWaitMs);
    ASSERT_TRUE(hDone != NULL) << "the completion page did not come";
    ASSERT_TRUE(ClickButton(hDone, kServiceDoneExit));
    ASSERT_TRUE(m_installer.WaitForExit(kExitWaitMs, &dwExitCode));
    EXPECT_EQ(dwExitCode, 0u);

    EXPECT_EQ(ReadStandInLog(StandInLog()).starts.size(), 1u);
    ExpectMainProgramAt("C:\\KAVRINTO\\KAVRINTO.exe");
    ExpectShortcut(DesktopShortcutPath(), "C:\\KAVRINTO\\KAVRINTO.exe",
                   "C:\\KAVRINTO\\KAVRINTO.exe", "C:\\KAVRINTO");
    EXPECT_EQ(ReadSetting("FilePath").Text(), "C:\\KAVRINTO");
    EXPECT_EQ(ReadSetting("USB Downloader").Text(), "0");
}

INSTANTIATE_TEST_SUITE_P(FirstInstaller, SecondStartTest, ::testing::ValuesIn(kStageRows),
                         harness::CaseName());

// Two starts at once, as a double-click given twice: whichever claims first runs, the other ends
// with exit code 0 without a window, also when it looked before the first had any window.
class TwoStartsTest : public InstallerTest
{
};

TEST_F(TwoStartsTest, AtOnceLeaveOneRunning)
{
    ASSERT_TRUE(m_installer.Start());
    CChildProcess second;
    ASSERT_TRUE(second.Start(InstallerCopyPath(), std::string(), 0, NULL, kWorkingFolder));

    std::vector<HWND> shownByFirst, shownBySecond;
    bool bOneEnded = WaitUntil(
        [&] {
            std::vector<HWND> first = VisibleTopWindows(m_installer.Id());
            std::vector<HWND> other = VisibleTopWindows(second.Id());
            shownByFirst.insert(shownByFirst.end(), first.begin(), first.end());
            shownBySecond.insert(shownBySecond.end(), other.begin(), other.end());
            return !m_installer.IsRunning() || !second.IsRunning();
        },
        kExitWaitMs);
    ASSERT_TRUE(bOneEnded) << "both installers went on running";
    bool bFirstEnded = !m_installer.IsRunning();
    DWORD dwEndedId = bFirstEnded ? m_installer.Id() : second.Id();
    DWORD dwRunningId = bFirstEnded ? second.Id() : m_installer.Id();
    DWORD dwExitCode = 1;
    ASSERT_TRUE(bFirstEnded ? m_installer.WaitForExit(0, &dwExitCode)
                            : second.WaitForExit(0, &dwExitCode));
    EXPECT_EQ(dwExitCode, 0u);
    EXPECT_EQ((bFirstEnded ? shownByFirst : shownBySecond).size(), 0u)
        << "the installer that ended (" << dwEndedId << ") showed a window";

    HWND hWelcome = WaitForVisibleWindow(dwRunningId, kWelcomeCaption);
    ASSERT_TRUE(hWelcome != NULL) << "the installer that runs on shows no welcome page";
    EXPECT_EQ(VisibleTopWindows(dwRunningId), std::vector<HWND>(1, hWelcome));
    EXPECT_TRUE(bFirstEnded ? second.IsRunning() : m_installer.IsRunning());
}
