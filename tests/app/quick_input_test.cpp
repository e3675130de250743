// Quick input at the hand-offs, with the real mouse and keyboard (SendInput): the three forward
// buttons stand in the same place on their pages, so the second click of a double-click, the
// clicks of a triple-click and a held Enter would otherwise reach the next page's button, and
// choose for the user. A page that has just come on screen takes no click and no key for the
// double-click time; a deliberate click after that works. Each row starts the installer afresh
// in a clean sandbox, walks to its page, gives its input and then looks at the page on screen,
// the mode stored and how often the driver setup program started; the access page must still
// take a typed code afterwards. One more test presses "Browse" while its browser is open.
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/CaseNames.h"
#include "tests/support/ChainTest.h"
#include "tests/support/SetupWarnings.h"

using namespace harness;
using namespace chain;

namespace {

const char kDriverSetup[] = "C:\\KAVRINTO\\Driver\\Setup.exe";

// The page whose forward button takes the input.
enum EPage
{
    kOnWelcome,
    kOnDriver,
    kOnAccess
};

enum EInput
{
    kClicks,           // nClicks real clicks, intervalMs apart, on the forward button
    kEnterHeld,        // Enter held down on the focused forward button, with its auto-repeat
    kDeliberateClick,  // one click on it; then, once the next page takes input, one on that
};

// The driver step behind the driver page's "Next  >>": short either way.
enum EDriverStep
{
    kStandInEndsAtOnce,
    kSetupNotStarted  // a read-only Setup.exe of someone else's stands in the driver folder
};

struct CQuickInputRow
{
    const char* pszName;
    EPage ePage;
    EInput eInput;
    int nClicks;
    DWORD intervalMs;
    EDriverStep eStep;
    // Afterwards:
    const char* pszPage;  // the one page on screen; NULL: the run has ended
    const char* pszMode;  // "USB Downloader"; NULL: not stored
    size_t nSetupStarts;
};

#define CLICK_ROWS(page, pageName, step, stepName, caption, mode, starts)                        \
    {pageName "DoubleClick0ms" stepName, page, kClicks, 2, 0, step, caption, mode, starts},       \
    {pageName "DoubleClick80ms" stepName, page, kClicks, 2, 80, step, caption, mode, starts},     \
    {pageName "DoubleClick150ms" stepName, page, kClicks, 2, 150, step, caption, mode, starts},   \
    {pageName "DoubleClick300ms" stepName, page, kClicks, 2, 300, step, caption, mode, starts},   \
    {pageName "TripleClick0ms" stepName, page, kClicks, 3, 0, step, caption, mode, starts},       \
    {pageName "TripleClick80ms" stepName, page, kClicks, 3, 80, step, caption, mode, starts},     \
    {pageName "TripleClick150ms" stepName, page, kClicks, 3, 150, step, caption, mode, starts},   \
    {pageName "TripleClick300ms" stepName, page, kClicks, 3, 300, step, caption, mode, starts}

const CQuickInputRow kQuickInputRows[] = {
    CLICK_ROWS(kOnWelcome, "Welcome", kStandInEndsAtOnce, "", kDriverCaption, NULL, 0),
    CLICK_ROWS(kOnWelcome, "Welcome", kSetupNotStarted, "SetupNotStarted", kDriverCaption, NULL,
               0),
    CLICK_ROWS(kOnDriver, "Driver", kStandInEndsAtOnce, "", kAccessCaption, NULL, 1),
    CLICK_ROWS(kOnDriver, "Driver", kSetupNotStarted, "SetupNotStarted", kAccessCaption, NULL, 0),
    // The first click chooses the service-centre installation; the others change nothing more.
    CLICK_ROWS(kOnAccess, "Access", kStandInEndsAtOnce, "", kServiceDoneCaption, "0", 1),
    {"WelcomeEnterHeld", kOnWelcome, kEnterHeld, 0, 0, kStandInEndsAtOnce, kDriverCaption, NULL,
     0},
    {"DriverEnterHeld", kOnDriver, kEnterHeld, 0, 0, kStandInEndsAtOnce, kAccessCaption, NULL, 1},
    {"DriverEnterHeldSetupNotStarted", kOnDriver, kEnterHeld, 0, 0, kSetupNotStarted,
     kAccessCaption, NULL, 0},
    {"AccessEnterHeld", kOnAccess, kEnterHeld, 0, 0, kStandInEndsAtOnce, kServiceDoneCaption, "0",
     1},
    {"WelcomeThenDriverDeliberately", kOnWelcome, kDeliberateClick, 0, 0, kStandInEndsAtOnce,
     kAccessCaption, NULL, 1},
    {"DriverThenAccessDeliberately", kOnDriver, kDeliberateClick, 0, 0, kStandInEndsAtOnce,
     kServiceDoneCaption, "0", 1},
    {"DriverThenAccessDeliberatelySetupNotStarted", kOnDriver, kDeliberateClick, 0, 0,
     kSetupNotStarted, kServiceDoneCaption, "0", 0},
    // The completion page's "Exit" ends the run.
    {"AccessThenExitDeliberately", kOnAccess, kDeliberateClick, 0, 0, kStandInEndsAtOnce, NULL, "0",
     1},
};

#undef CLICK_ROWS

// A failing row is named, not dumped byte by byte.
void PrintTo(const CQuickInputRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

// Each page's forward button, and the button that a deliberate click presses on the page after.
int ForwardButton(EPage ePage)
{
    switch (ePage)
    {
    case kOnWelcome:
        return kWelcomeNext;
    case kOnDriver:
        return kDriverNext;
    case kOnAccess:
        return kAccessNext;
    }
    return 0;
}

const char* CaptionOf(EPage ePage)
{
    switch (ePage)
    {
    case kOnWelcome:
        return kWelcomeCaption;
    case kOnDriver:
        return kDriverCaption;
    case kOnAccess:
        return kAccessCaption;
    }
    return "";
}

// A deliberate click comes this long after the page came: the double-click time and a tenth of
// a second more (600 ms by the system's default).
DWORD DeliberateDelayMs()
{
    return ::GetDoubleClickTime() + 100;
}

}  // namespace

class QuickInputTest : public ChainTest, public ::testing::WithParamInterface<CQuickInputRow>
{
protected:
    // The row's page, reached deliberately and taking input.
    HWND WalkToRowsPage()
    {
        HWND hWelcome = StartAtWelcome();
        if (GetParam().ePage == kOnWelcome || hWelcome == NULL)
            return hWelcome;
        HWND hDriver = WalkToDriverPage(hWelcome);
        HWND hPage = GetParam().ePage == kOnDriver ? hDriver : WalkToAccessPage(hDriver);
        if (hPage != NULL && !WaitUntilTakesInput(hPage))
        {
            ADD_FAILURE() << "the page does not come to take input";
            return NULL;
        }
        return hPage;
    }

    // The row's input on the forward button of hPage.
    void GiveInput(HWND hPage)
    {
        const CQuickInputRow& row = GetParam();
        HWND hButton = Control(hPage, ForwardButton(row.ePage));
        switch (row.eInput)
        {
        case kClicks:
            ASSERT_TRUE(RealClickSeries(hButton, row.nClicks, row.intervalMs));
            break;
        case kEnterHeld:
            // Held for three double-click times, repeated thirty times a second.
            ASSERT_TRUE(FocusControl(hPage, ForwardButton(row.ePage)));
            ASSERT_TRUE(RealKeyHeld(VK_RETURN, 3 * ::GetDoubleClickTime(), 33));
            break;
        case kDeliberateClick:
        {
            ASSERT_TRUE(RealClicks(hButton, 1));
            HWND hNext = WaitForOtherVisibleWindow(m_installer.Id(), hPage, kInstallWaitMs);
            ASSERT_TRUE(hNext != NULL) << "the forward button did not hand over";
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(hPage); }));
            ASSERT_TRUE(WaitUntilReady(hNext));
            WaitForClock(::GetTickCount(), DeliberateDelayMs());
            int nButton = row.ePage == kOnWelcome  ? kDriverNext
                          : row.ePage == kOnDriver ? kAccessNext
                                                   : kServiceDoneExit;
            ASSERT_TRUE(RealClicks(Control(hNext, nButton), 1));
            if (nButton == kAccessNext)
            {
                ASSERT_NO_FATAL_FAILURE(CloseReportOfRow(hNext));
            }
            break;
        }
        }
    }

    // A run whose Setup.exe was not started says so before its completion page: the one driver
    // file left as it was, Setup.exe. Closed with OK; other rows show nothing.
    void CloseReportOfRow(HWND hAccess)
    {
        if (GetParam().eStep != kSetupNotStarted)
            return;
        std::vector<std::string> lines;
        lines.push_back("Driver\\Setup.exe");
        ASSERT_TRUE(ExpectWarningAndClose(hAccess, MissingItemsText(lines)));
    }

    // The one page on screen once hPage has handed over and every input given has been taken:
    // that page is back in its loop with nothing waiting, and still the one page on screen.
    // NULL when there is none.
    HWND PageWhenSettled(HWND hPage)
    {
        HWND hSettled = NULL;
        bool bSettled = WaitUntil(
            [&] {
                std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
                if (visible.size() != 1 || visible[0] == hPage)
                    return false;
                if (!WaitUntilReady(visible[0]))
                    return false;
                hSettled = visible[0];
                return VisibleTopWindows(m_installer.Id()) == std::vector<HWND>(1, hSettled);
            },
            kInstallWaitMs);
        EXPECT_TRUE(bSettled) << "no one page settled on screen; "
                              << VisibleTopWindows(m_installer.Id()).size() << " visible";
        return bSettled ? hSettled : NULL;
    }

    // From the welcome or the driver page on to the access page, deliberately.
    HWND WalkOnToAccessPage(HWND hPage)
    {
        if (Caption(hPage) == kWelcomeCaption)
            hPage = WalkToDriverPage(hPage);
        if (hPage != NULL && Caption(hPage) == kDriverCaption)
            hPage = WalkToAccessPage(hPage);
        return hPage;
    }
};

TEST_P(QuickInputTest, ChoosesNothingForTheUser)
{
    const CQuickInputRow& row = GetParam();
    if (row.eStep == kSetupNotStarted)
    {
        ASSERT_TRUE(MakeFolders("C:\\KAVRINTO\\Driver"));
        ASSERT_TRUE(WriteFileBytes(kDriverSetup, "someone else's Setup.exe"));
        ASSERT_TRUE(::SetFileAttributesA(kDriverSetup, FILE_ATTRIBUTE_READONLY));
    }
    HWND hPage = WalkToRowsPage();
    ASSERT_TRUE(hPage != NULL);
    ASSERT_EQ(Caption(hPage), CaptionOf(row.ePage));
    ASSERT_NO_FATAL_FAILURE(GiveInput(hPage));

    HWND hEnd = NULL;
    if (row.pszPage == NULL)
    {
        DWORD dwExitCode = 1;
        EXPECT_TRUE(m_installer.WaitForExit(kExitWaitMs, &dwExitCode)) << "the run goes on";
        EXPECT_EQ(dwExitCode, 0u);
    }
    else
    {
        hEnd = PageWhenSettled(hPage);
        ASSERT_TRUE(hEnd != NULL) << "the run ended";
        EXPECT_EQ(Caption(hEnd), row.pszPage);
    }
    CRegValue mode = ReadSetting(kModeValue);
    EXPECT_EQ(mode.bExists, row.pszMode != NULL);
    if (row.pszMode != NULL)
    {
        EXPECT_EQ(mode.strData, StoredText(row.pszMode));
    }
    EXPECT_EQ(ReadStandInStarts().size(), row.nSetupStarts);
    if (hEnd == NULL || row.pszMode != NULL)
        return;

    // Nothing was chosen: the access page takes a typed code, and the code leads on.
    HWND hAccess = WalkOnToAccessPage(hEnd);
    ASSERT_TRUE(hAccess != NULL);
    ASSERT_TRUE(WaitUntilTakesInput(hAccess));
    // A click into the field first, as a user gives it: the page may have lost the activation
    // to the driver setup program's window meanwhile.
    ASSERT_TRUE(RealClicks(Control(hAccess, kAccessCodeField), 1));
    ASSERT_TRUE(RealKeys(AccessCode())) << "the code needs keys with Shift";
    ASSERT_TRUE(WaitUntilReady(hAccess));
    EXPECT_EQ(ControlText(hAccess, kAccessCodeField), AccessCode());
    EXPECT_FALSE(ReadSetting(kModeValue).bExists);
    ASSERT_TRUE(ClickButton(hAccess, DeveloperRoute().nButton));
    ASSERT_NO_FATAL_FAILURE(CloseReportOfRow(hAccess));
    HWND hDone = WaitForVisibleWindow(m_installer.Id(), DeveloperRoute().pszCaption, kInstallWaitMs);
    ASSERT_TRUE(hDone != NULL) << "the developer completion page did not come";
    EXPECT_EQ(ReadSetting(kModeValue).strData, StoredText("1"));
    EXPECT_EQ(ReadStandInStarts().size(), row.eStep == kSetupNotStarted ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(AtTheHandOffs, QuickInputTest, ::testing::ValuesIn(kQuickInputRows),
                         harness::CaseName());

class BrowseAgainTest : public ChainTest
{
};

// "Browse" pressed again while its browser is open opens no second browser; the one browser
// works as always, and "Browse" opens a browser again once it has closed.
TEST_F(BrowseAgainTest, OneFolderBrowserAtATime)
{
    ASSERT_TRUE(MakeFolders("D:\\Tools"));
    HWND hWelcome = StartAtWelcome();
    ASSERT_TRUE(hWelcome != NULL);
    ASSERT_TRUE(ClickButton(hWelcome, kWelcomeBrowse));
    HWND hBrowser = WaitForVisibleWindow(m_installer.Id(), kFolderBrowserCaption);
    ASSERT_TRUE(hBrowser != NULL) << "the folder browser did not open";

    ASSERT_TRUE(FocusControl(hWelcome, kWelcomeBrowse));
    ASSERT_TRUE(PostKey(Control(hWelcome, kWelcomeBrowse), VK_SPACE));
    ASSERT_TRUE(ClickButton(hWelcome, kWelcomeBrowse));
    ASSERT_TRUE(FlushPostedMessages(hWelcome));
    ASSERT_TRUE(FlushQueuedInput(hWelcome));
    std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
    ASSERT_EQ(visible.size(), 2u) << "another window beside the page and its browser";
    EXPECT_TRUE(visible[0] == hBrowser || visible[1] == hBrowser);

    ASSERT_TRUE(EndBrowsing(hBrowser, "D:\\Tools"));
    ASSERT_TRUE(WaitForWindowGone(m_installer.Id(), kFolderBrowserCaption));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(hWelcome, kWelcomeFolder) == "D:\\Tools"; }))
        << "the folder field shows \"" << ControlText(hWelcome, kWelcomeFolder) << "\"";
    EXPECT_TRUE(
        WaitUntil([&] { return ReadSetting("FilePath").strData == StoredText("D:\\Tools"); }));

    ASSERT_TRUE(ClickButton(hWelcome, kWelcomeBrowse));
    hBrowser = WaitForVisibleWindow(m_installer.Id(), kFolderBrowserCaption);
    ASSERT_TRUE(hBrowser != NULL) << "no browser once the first had closed";
    ASSERT_TRUE(EndBrowsing(hBrowser, NULL));
    ASSERT_TRUE(WaitForWindowGone(m_installer.Id(), kFolderBrowserCaption));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(hWelcome, kWelcomeFolder) == kDefaultFolder; }));
    ExpectExitEndsRun(hWelcome, kWelcomeExit);
}
