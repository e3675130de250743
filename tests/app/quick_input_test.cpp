// Quick input at the hand-offs, with the real mouse and keyboard (SendInput): the three forward
// buttons stand in the same place on their pages, so the second click of a double-click, the
// clicks of a triple-click and a held Enter would otherwise reach the next page's button, and
// choose for the user. A page that has just come on screen takes no click and no key for the
// double-click time; a deliberate click after that works, and so does any click later than twice
// the double-click time, however long a quick series goes on. Each row starts the installer
// afresh in a clean sandbox, walks to its page, gives its input and then looks at the page on
// screen, the mode stored and how often the driver setup program started; the access page must
// still take a typed code afterwards.
// The same rule for what else comes up under the user's hands: the three message boxes
// (refusal, rejection, report), which quick or held keys must not close unseen, and the driver
// setup program, which starts only once a double-click on "Next  >>" has come and gone and a key
// held after a click or Space on it has been let go. Typing into the code field is taken at once.
// The keyboard alone still walks to an installation, and "Browse" with its browser open behind the
// page brings the browser forward.
// Every interval of the rows is a share of the system's double-click time as the installer reads
// it (GetDoubleClickTime), so that each row gives the same input, measured against the rule, at
// any setting: most rows run at a short double-click time set in their sandbox, and the tables
// AtWindowsDefault at Windows' default of 500 ms (tests/app/CMakeLists.txt). Only what a user's
// hands give whatever the setting stays in milliseconds: a key held 1.2 to 2 s, the auto-repeat
// of a held key every 33 ms, a typist's 150 ms a key.
#include <algorithm>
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
    kClicks,           // nClicks real clicks, nIntervalPercent apart, on the forward button
    kEnterHeld,        // Enter held down on the focused forward button, with its auto-repeat
    kDeliberateClick,  // one click on it; then, once the next page takes input, one on that
    kSlowClicks,       // clicks nIntervalPercent apart from 60 % of the double-click time after
                       // the page came, until it hands over (or well past twice that time)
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
    int nIntervalPercent;  // of the double-click time (IntervalMs)
    EDriverStep eStep;
    // Afterwards:
    const char* pszPage;  // the one page on screen; NULL: the run has ended
    const char* pszMode;  // "USB Downloader"; NULL: not stored
    size_t nSetupStarts;
};

// One row a line, laid out by hand. The intervals, in hundredths of the double-click time, are
// 0, 80, 150 and 300 ms at Windows' default of 500 ms.
// clang-format off
#define CLICK_ROWS(page, pageName, step, stepName, caption, mode, starts)                          \
    {pageName "DoubleClick0Percent" stepName, page, kClicks, 2, 0, step, caption, mode, starts},    \
    {pageName "DoubleClick16Percent" stepName, page, kClicks, 2, 16, step, caption, mode, starts},  \
    {pageName "DoubleClick30Percent" stepName, page, kClicks, 2, 30, step, caption, mode, starts},  \
    {pageName "DoubleClick60Percent" stepName, page, kClicks, 2, 60, step, caption, mode, starts},  \
    {pageName "TripleClick0Percent" stepName, page, kClicks, 3, 0, step, caption, mode, starts},    \
    {pageName "TripleClick16Percent" stepName, page, kClicks, 3, 16, step, caption, mode, starts},  \
    {pageName "TripleClick30Percent" stepName, page, kClicks, 3, 30, step, caption, mode, starts},  \
    {pageName "TripleClick60Percent" stepName, page, kClicks, 3, 60, step, caption, mode, starts}
// clang-format on

const CQuickInputRow kQuickInputRows[] = {
    CLICK_ROWS(kOnWelcome, "Welcome", kStandInEndsAtOnce, "", kDriverCaption, NULL, 0),
    CLICK_ROWS(kOnWelcome, "Welcome", kSetupNotStarted, "SetupNotStarted", kDriverCaption, NULL, 0),
    CLICK_ROWS(kOnDriver, "Driver", kStandInEndsAtOnce, "", kAccessCaption, NULL, 1),
    CLICK_ROWS(kOnDriver, "Driver", kSetupNotStarted, "SetupNotStarted", kAccessCaption, NULL, 0),
    // The first click chooses the service-centre installation; the others change nothing more.
    CLICK_ROWS(kOnAccess, "Access", kStandInEndsAtOnce, "", kServiceDoneCaption, "0", 1),
    {"WelcomeEnterHeld", kOnWelcome, kEnterHeld, 0, 0, kStandInEndsAtOnce, kDriverCaption, NULL, 0},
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
    // Each click comes within the double-click time of the one before: a series begun on the
    // page before would be discarded whole, but not past twice the double-click time. Or each
    // comes later than that: the second is taken.
    {"AccessClicksEvery80Percent", kOnAccess, kSlowClicks, 0, 80, kStandInEndsAtOnce,
     kServiceDoneCaption, "0", 1},
    {"AccessClicksEvery120Percent", kOnAccess, kSlowClicks, 0, 120, kStandInEndsAtOnce,
     kServiceDoneCaption, "0", 1},
};

// At Windows' default double-click time, the one users have: Enter held for 1.5 s and clicks
// every 400 ms going on past 1 s, both over the driver step; and a double-click 300 ms apart,
// whose second click comes once the short driver step has ended (at the short time it comes
// during the step), to be judged by the access page's rule.
const CQuickInputRow kQuickInputRowsAtWindowsDefault[] = {
    {"DriverDoubleClick60PercentSetupNotStarted", kOnDriver, kClicks, 2, 60, kSetupNotStarted,
     kAccessCaption, NULL, 0},
    {"DriverEnterHeld", kOnDriver, kEnterHeld, 0, 0, kStandInEndsAtOnce, kAccessCaption, NULL, 1},
    {"DriverClicksEvery80Percent", kOnDriver, kSlowClicks, 0, 80, kStandInEndsAtOnce,
     kAccessCaption, NULL, 1},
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

// nPercent hundredths of the system's double-click time, in milliseconds.
DWORD IntervalMs(int nPercent)
{
    return ::GetDoubleClickTime() * nPercent / 100;
}

}  // namespace

class QuickInputTest : public ChainTest, public ::testing::WithParamInterface<CQuickInputRow>
{
protected:
    // The row's page, reached deliberately and taking input; for slow clicks only back in its
    // loop, when they begin: m_dwPageReady.
    HWND WalkToRowsPage()
    {
        HWND hWelcome = StartAtWelcome();
        if (GetParam().ePage == kOnWelcome || hWelcome == NULL)
            return hWelcome;
        HWND hDriver = WalkToDriverPage(hWelcome);
        HWND hPage = GetParam().ePage == kOnDriver ? hDriver : WalkToAccessPage(hDriver);
        if (hPage == NULL)
            return NULL;
        bool bTakesInput =
            GetParam().eInput == kSlowClicks ? WaitUntilReady(hPage) : WaitUntilTakesInput(hPage);
        m_dwPageReady = ::GetTickCount();
        if (!bTakesInput)
        {
            ADD_FAILURE() << "the page does not come to take input";
            return NULL;
        }
        return hPage;
    }

    // Clicks on hButton from 60 % of the double-click time after the page was seen ready,
    // intervalMs apart, for as long as hPage is on screen, but no longer than past twice the
    // double-click time by two clicks.
    void ClickUntilHandedOver(HWND hPage, HWND hButton, DWORD intervalMs)
    {
        RECT rect = WindowRect(hButton);
        POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        const DWORD firstMs = IntervalMs(60);
        const DWORD lastMs = firstMs + 2 * ::GetDoubleClickTime() + 2 * intervalMs;
        for (DWORD at = firstMs; at <= lastMs; at += intervalMs)
        {
            WaitForClock(m_dwPageReady, at);
            if (!::IsWindowVisible(hPage))
                return;
            ASSERT_TRUE(RealClickAt(middle));
        }
    }

    DWORD m_dwPageReady = 0;

    // The row's input on the forward button of hPage.
    void GiveInput(HWND hPage)
    {
        const CQuickInputRow& row = GetParam();
        HWND hButton = Control(hPage, ForwardButton(row.ePage));
        switch (row.eInput)
        {
        case kClicks:
            ASSERT_TRUE(RealClickSeries(hButton, row.nClicks, IntervalMs(row.nIntervalPercent)));
            break;
        case kEnterHeld:
            // Held for three double-click times, repeated thirty times a second.
            ASSERT_TRUE(FocusControl(hPage, ForwardButton(row.ePage)));
            ASSERT_TRUE(RealKeyHeld(VK_RETURN, 3 * ::GetDoubleClickTime(), 33));
            break;
        case kSlowClicks:
            ASSERT_NO_FATAL_FAILURE(
                ClickUntilHandedOver(hPage, hButton, IntervalMs(row.nIntervalPercent)));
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
        ASSERT_TRUE(ExpectWarningAndClose(hAccess, NotInstalledText(lines)));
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
    HWND hDone =
        WaitForVisibleWindow(m_installer.Id(), DeveloperRoute().pszCaption, kInstallWaitMs);
    ASSERT_TRUE(hDone != NULL) << "the developer completion page did not come";
    EXPECT_EQ(ReadSetting(kModeValue).strData, StoredText("1"));
    EXPECT_EQ(ReadStandInStarts().size(), row.eStep == kSetupNotStarted ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(AtTheHandOffs, QuickInputTest, ::testing::ValuesIn(kQuickInputRows),
                         harness::CaseName());
INSTANTIATE_TEST_SUITE_P(AtWindowsDefault, QuickInputTest,
                         ::testing::ValuesIn(kQuickInputRowsAtWindowsDefault), harness::CaseName());

namespace {

// The installer's three message boxes, each right after a key on a focused button.
enum EBox
{
    kRefusalBox,    // the welcome page's "Next  >>" with a folder that cannot be made
    kRejectionBox,  // the access page's "Identify && Next >>" with a wrong code
    kReportBox,     // the same with the right code, when an earlier read-only KAVRINTO.exe
                    // differs: the report of what the run could not do
};

enum EBoxInput
{
    kKeyTwice,  // key pressed twice, nIntervalPercent of the double-click time apart
    kKeyHeld,   // key held for three double-click times, repeated thirty times a second
};

struct CBoxRow
{
    const char* pszName;
    EBox eBox;
    EBoxInput eInput;
    WORD vk;
    int nIntervalPercent;
};

// 120 and 150 ms apart at Windows' default of 500 ms.
const CBoxRow kBoxRows[] = {
    {"ReportEnterTwice24Percent", kReportBox, kKeyTwice, VK_RETURN, 24},
    {"ReportSpaceTwice30Percent", kReportBox, kKeyTwice, VK_SPACE, 30},
    {"ReportEnterHeld", kReportBox, kKeyHeld, VK_RETURN, 0},
    {"RefusalEnterHeld", kRefusalBox, kKeyHeld, VK_RETURN, 0},
    {"RejectionEnterTwice24Percent", kRejectionBox, kKeyTwice, VK_RETURN, 24},
    {"RejectionEnterHeld", kRejectionBox, kKeyHeld, VK_RETURN, 0},
};

// At Windows' default double-click time: Enter twice 120 ms apart on the button that brings the
// refusal box, as a user presses it.
const CBoxRow kBoxRowsAtWindowsDefault[] = {
    {"RefusalEnterTwice24Percent", kRefusalBox, kKeyTwice, VK_RETURN, 24},
};

void PrintTo(const CBoxRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

const char kRefusedFolder[] = "D:\\A<B";
const char kWrongCode[] = "1234";
const char kEarlierProgram[] = "an earlier KAVRINTO.exe";
const char kCodeRejectedText[] = "Passwd is not correct.. Retry to enter the passwd";

}  // namespace

class BoxQuickInputTest : public ChainTest, public ::testing::WithParamInterface<CBoxRow>
{
protected:
    // The page whose focused button brings the row's box, ready for real keys: the folder or
    // the code typed, the button focused.
    HWND PrepareRowsPage()
    {
        const CBoxRow& row = GetParam();
        if (row.eBox == kRefusalBox)
        {
            HWND hWelcome = StartAtWelcome();
            if (hWelcome == NULL || !TypeWelcomeFolder(hWelcome, kRefusedFolder) ||
                !PrepareForRealKeys(hWelcome) || !FocusControl(hWelcome, kWelcomeNext))
                return NULL;
            return hWelcome;
        }
        if (row.eBox == kReportBox)
        {
            EXPECT_TRUE(MakeFolders(kDefaultFolder));
            EXPECT_TRUE(WriteFileBytes(kDefaultProgramPath, kEarlierProgram));
            EXPECT_TRUE(::SetFileAttributesA(kDefaultProgramPath, FILE_ATTRIBUTE_READONLY));
        }
        HWND hAccess = ReachAccessPage();
        if (hAccess == NULL || !PrepareForRealKeys(hAccess) ||
            !TypeCode(hAccess, row.eBox == kReportBox ? AccessCode() : kWrongCode) ||
            !FocusControl(hAccess, kAccessIdentify))
            return NULL;
        return hAccess;
    }

    // The row's keys; the box that the first press brought, when it came while the key was held.
    void GiveKeys(HWND hPage, HWND* phFirstBox)
    {
        const CBoxRow& row = GetParam();
        if (row.eInput == kKeyTwice)
        {
            ASSERT_TRUE(RealKeyPresses(row.vk, 2, IntervalMs(row.nIntervalPercent)));
            return;
        }
        ASSERT_TRUE(RealKeyHeld(row.vk, 3 * ::GetDoubleClickTime(), 33,
                                [&] { *phFirstBox = WaitForMessageBoxOwnedBy(hPage); }));
        ASSERT_TRUE(*phFirstBox != NULL) << "no box came while the key was held";
    }

    void ExpectRowsBox(HWND hBox)
    {
        CMessageBoxView box = ReadMessageBox(hBox);
        switch (GetParam().eBox)
        {
        case kRefusalBox:
            EXPECT_EQ(box.texts,
                      std::vector<std::string>(
                          1, FolderRefusalText(kNotMade, kRefusedFolder, ERROR_INVALID_NAME)));
            break;
        case kRejectionBox:
            EXPECT_EQ(box.texts, std::vector<std::string>(1, kCodeRejectedText));
            break;
        case kReportBox:
        {
            std::vector<std::string> lines;
            lines.push_back(kProgramLine);
            lines.push_back(kShortcutLine);
            EXPECT_EQ(box.texts, std::vector<std::string>(1, NotInstalledText(lines)));
            break;
        }
        }
        EXPECT_EQ(box.buttons, std::vector<int>(1, IDOK));
    }

    // What the run shows and wrote once the box was closed deliberately.
    void ExpectAfterTheBox(HWND hPage)
    {
        const CBoxRow& row = GetParam();
        if (row.eBox == kReportBox)
        {
            HWND hDone =
                WaitForVisibleWindow(m_installer.Id(), kDeveloperDoneCaption, kInstallWaitMs);
            ASSERT_TRUE(hDone != NULL) << "the developer completion page did not come";
            EXPECT_EQ(ReadSetting(kModeValue).strData, StoredText("1"));
            EXPECT_EQ(FileBytes(kDefaultProgramPath), kEarlierProgram);
            EXPECT_FALSE(PathExists(DesktopShortcutPath()));
            return;
        }
        // The page waits again: one box was all, and nothing was stored.
        ASSERT_TRUE(WaitUntilReady(hPage));
        EXPECT_EQ(VisibleTopWindows(m_installer.Id()), std::vector<HWND>(1, hPage));
        EXPECT_TRUE(WaitForMessageBoxOwnedBy(hPage, 0) == NULL) << "a second box came";
        EXPECT_FALSE(ReadSetting(kModeValue).bExists);
        if (row.eBox == kRefusalBox)
        {
            EXPECT_EQ(ControlText(hPage, kWelcomeFolder), kRefusedFolder);
            EXPECT_FALSE(ReadSetting("FilePath").bExists);
        }
        else
        {
            EXPECT_EQ(ControlText(hPage, kAccessCodeField), kWrongCode);
            EXPECT_TRUE(IsControlEnabled(hPage, kAccessNext));
        }
    }
};

// Quick or held keys after the one that brought the box do not close it: it stays, read by
// nobody yet, until a deliberate click a tenth of a second past the double-click time after it
// came (600 ms at Windows' default), which closes it.
TEST_P(BoxQuickInputTest, BoxStaysUntilADeliberateClick)
{
    HWND hPage = PrepareRowsPage();
    ASSERT_TRUE(hPage != NULL);
    HWND hFirstBox = NULL;
    ASSERT_NO_FATAL_FAILURE(GiveKeys(hPage, &hFirstBox));

    HWND hBox = WaitForMessageBoxOwnedBy(hPage, kInstallWaitMs);
    ASSERT_TRUE(hBox != NULL) << "no box came";
    // The box came by now, and the last key was given; the deliberate click comes after both.
    DWORD dwQuietFrom = ::GetTickCount();
    ASSERT_TRUE(FlushQueuedInput(hBox));
    ASSERT_TRUE(::IsWindow(hBox) && ::IsWindowVisible(hBox)) << "the box closed unseen";
    if (hFirstBox != NULL)
    {
        EXPECT_EQ(hBox, hFirstBox) << "the held key closed the first box and brought another";
    }
    ExpectRowsBox(hBox);
    std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
    EXPECT_EQ(visible.size(), 2u) << "another window beside the page and its box";
    EXPECT_TRUE(std::find(visible.begin(), visible.end(), hPage) != visible.end())
        << "the page has gone";
    EXPECT_TRUE(FindTopWindow(m_installer.Id(), kDeveloperDoneCaption) == NULL ||
                !::IsWindowVisible(FindTopWindow(m_installer.Id(), kDeveloperDoneCaption)))
        << "the run went on behind the box";

    WaitForClock(dwQuietFrom, ::GetDoubleClickTime() + 100);
    ASSERT_TRUE(RealClicks(Control(hBox, IDOK), 1));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hBox); })) << "a deliberate click was lost";
    ExpectAfterTheBox(hPage);
}

INSTANTIATE_TEST_SUITE_P(MessageBoxes, BoxQuickInputTest, ::testing::ValuesIn(kBoxRows),
                         harness::CaseName());
INSTANTIATE_TEST_SUITE_P(AtWindowsDefault, BoxQuickInputTest,
                         ::testing::ValuesIn(kBoxRowsAtWindowsDefault), harness::CaseName());

namespace {

// A double-click or double Space on the driver page's "Next  >>", the driver setup program
// showing its window, which comes up under the pointer.
struct CSetupStartRow
{
    const char* pszName;
    bool bClicks;  // real clicks on "Next  >>"; else Space with "Next  >>" focused
    int nIntervalPercent;
};

// 150 ms apart at Windows' default of 500 ms.
const CSetupStartRow kSetupStartRows[] = {
    {"DoubleClick30Percent", true, 30},
    {"DoubleSpace30Percent", false, 30},
};

// At Windows' default double-click time: a slow double-click, 400 ms apart.
const CSetupStartRow kSetupStartRowsAtWindowsDefault[] = {
    {"DoubleClick80Percent", true, 80},
};

void PrintTo(const CSetupStartRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

ULONGLONG SystemTimeNow()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return ((ULONGLONG)now.dwHighDateTime << 32) | now.dwLowDateTime;
}

HWND VisibleStandInWindow()
{
    HWND hStandIn = ::FindWindowA(NULL, kStandInCaption);
    return hStandIn != NULL && ::IsWindowVisible(hStandIn) ? hStandIn : NULL;
}

}  // namespace

class SetupStartQuickInputTest : public ChainTest,
                                 public ::testing::WithParamInterface<CSetupStartRow>
{
};

// The rest of the double-click never reaches the driver setup program: it starts no sooner than
// the double-click time after the first click, and its window stays until the user closes it.
// Then the code typed at once, 150 ms a key (a typist's pace) from 40 % of the double-click time
// after the access page became usable, while that page still discards clicks, is taken whole.
TEST_P(SetupStartQuickInputTest, DriverSetupProgramGetsNoneOfIt)
{
    const CSetupStartRow& row = GetParam();
    HWND hDriver = StartAtDriverPage(NULL, StandInEnvironment(NULL));
    ASSERT_TRUE(hDriver != NULL);
    ASSERT_TRUE(PrepareForRealKeys(hDriver));
    ULONGLONG nFirstInput = SystemTimeNow();
    if (row.bClicks)
    {
        ASSERT_TRUE(
            RealClickSeries(Control(hDriver, kDriverNext), 2, IntervalMs(row.nIntervalPercent)));
    }
    else
    {
        ASSERT_TRUE(FocusControl(hDriver, kDriverNext));
        nFirstInput = SystemTimeNow();
        ASSERT_TRUE(RealKeyPresses(VK_SPACE, 2, IntervalMs(row.nIntervalPercent)));
    }

    HWND hStandIn = NULL;
    ASSERT_TRUE(
        WaitUntil([&] { return (hStandIn = VisibleStandInWindow()) != NULL; }, kInstallWaitMs))
        << "the driver setup program's window did not come";
    ASSERT_TRUE(WaitUntilReady(hStandIn));
    EXPECT_TRUE(::IsWindowVisible(hStandIn)) << "the quick input closed the driver setup program";
    std::vector<CStandInStart> starts = ReadStandInStarts();
    ASSERT_EQ(starts.size(), 1u);
    // FILETIME counts 100 ns; the slack covers the clocks' granularity.
    const LONGLONG nSlackMs = 30;
    EXPECT_GE((LONGLONG)(starts[0].nStartTime - nFirstInput) / 10000,
              (LONGLONG)::GetDoubleClickTime() - nSlackMs)
        << "the driver setup program started within the double-click time";
    HWND hAccess = FindTopWindow(m_installer.Id(), kAccessCaption);
    ASSERT_TRUE(hAccess != NULL && ::IsWindowVisible(hAccess));

    // The user closes it, and types the code at once.
    ASSERT_TRUE(ClickButton(hStandIn, IDOK));
    ASSERT_TRUE(WaitUntilReady(hAccess));
    DWORD dwReady = ::GetTickCount();
    ASSERT_TRUE(WaitUntilForeground(hAccess)) << "the access page is not in front";
    ASSERT_EQ(FocusedControlId(hAccess), kAccessCodeField);
    WaitForClock(dwReady, IntervalMs(40));
    ASSERT_TRUE(RealKeysPaced(AccessCode(), 150)) << "the code needs keys with Shift";
    ASSERT_TRUE(FlushQueuedInput(hAccess));
    EXPECT_EQ(ControlText(hAccess, kAccessCodeField), AccessCode());
    ASSERT_TRUE(ClickButton(hAccess, DeveloperRoute().nButton));
    HWND hDone =
        WaitForVisibleWindow(m_installer.Id(), DeveloperRoute().pszCaption, kInstallWaitMs);
    ASSERT_TRUE(hDone != NULL) << "the developer completion page did not come";
    EXPECT_EQ(ReadSetting(kModeValue).strData, StoredText("1"));
    EXPECT_EQ(ReadStandInStarts().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(DriverPageNext, SetupStartQuickInputTest,
                         ::testing::ValuesIn(kSetupStartRows), harness::CaseName());
INSTANTIATE_TEST_SUITE_P(AtWindowsDefault, SetupStartQuickInputTest,
                         ::testing::ValuesIn(kSetupStartRowsAtWindowsDefault), harness::CaseName());

namespace {

// What began the step on the driver page's "Next  >>" before the key was held.
enum EStepBegun
{
    kByClick,         // a real click on it
    kBySpace,         // Space pressed and released on it, focused
    kByTheHeldPress,  // the held key's own press, on it focused (Enter)
};

// A click or Space on "Next  >>", then Enter or Space held down with its auto-repeat, as an
// impatient user gives them.
struct CHeldKeyRow
{
    const char* pszName;
    EStepBegun eBegun;
    WORD vk;
    DWORD heldMs;
};

const CHeldKeyRow kHeldKeyRows[] = {
    {"ClickThenSpaceHeld2000ms", kByClick, VK_SPACE, 2000},
    {"SpaceThenEnterHeld1500ms", kBySpace, VK_RETURN, 1500},
    {"SpaceThenSpaceHeld1200ms", kBySpace, VK_SPACE, 1200},
    {"EnterHeldFromItsPress2000ms", kByTheHeldPress, VK_RETURN, 2000},
};

// At Windows' default double-click time, where 1.2 s is just past twice that time.
const CHeldKeyRow kHeldKeyRowsAtWindowsDefault[] = {
    {"ClickThenEnterHeld1200ms", kByClick, VK_RETURN, 1200},
};

void PrintTo(const CHeldKeyRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

}  // namespace

class HeldKeyQuickInputTest : public ChainTest, public ::testing::WithParamInterface<CHeldKeyRow>
{
};

// The held key never reaches the driver setup program: it starts only once the key is let go,
// so its window is still open afterwards, the installer waits for it, and the key typed nothing
// into the access page. Its default button takes Enter and Space, so the auto-repeat would
// otherwise close it before the user saw it. The keys are held for longer than twice the
// double-click time, the longest that quick input alone holds the start back.
TEST_P(HeldKeyQuickInputTest, DriverSetupProgramStartsOnceTheKeyIsLetGo)
{
    const CHeldKeyRow& row = GetParam();
    ASSERT_GT(row.heldMs, 2 * ::GetDoubleClickTime())
        << "held no longer than quick input alone holds the start back";
    HWND hDriver = StartAtDriverPage(NULL, StandInEnvironment(NULL));
    ASSERT_TRUE(hDriver != NULL);
    ASSERT_TRUE(PrepareForRealKeys(hDriver));
    if (row.eBegun == kByClick)
    {
        ASSERT_TRUE(RealClicks(Control(hDriver, kDriverNext), 1));
    }
    else
    {
        ASSERT_TRUE(FocusControl(hDriver, kDriverNext));
        if (row.eBegun == kBySpace)
        {
            ASSERT_TRUE(RealKey(VK_SPACE));
        }
    }
    ASSERT_TRUE(RealKeyHeld(row.vk, row.heldMs, 33));
    ULONGLONG nReleased = SystemTimeNow();

    // It starts once the key is let go, not before.
    HWND hAccess = FindTopWindow(m_installer.Id(), kAccessCaption);
    ASSERT_TRUE(hAccess != NULL) << "the access page did not come";
    ASSERT_TRUE(WaitUntil([] { return !ReadStandInStarts().empty(); }, kInstallWaitMs))
        << "the driver setup program did not start";
    std::vector<CStandInStart> starts = ReadStandInStarts();
    ASSERT_EQ(starts.size(), 1u);
    // FILETIME counts 100 ns; the slack covers the clocks' granularity.
    const LONGLONG nSlackMs = 30;
    ASSERT_GE((LONGLONG)(starts[0].nStartTime - nReleased) / 10000, -nSlackMs)
        << "the driver setup program started while the key was held";

    // Its window comes and stays, unless something else closes it and the installer goes on.
    HWND hStandIn = NULL;
    ASSERT_TRUE(WaitUntil(
        [&] { return (hStandIn = VisibleStandInWindow()) != NULL || IsResponsive(hAccess); },
        kInstallWaitMs))
        << "neither the driver setup program's window came nor did the installer go on";
    ASSERT_TRUE(hStandIn != NULL && WaitUntilReady(hStandIn) && ::IsWindowVisible(hStandIn))
        << "the driver setup program's window closed unseen; the installer went on";
    EXPECT_FALSE(IsResponsive(hAccess)) << "the installer does not wait for the program";

    // The user closes it: the run goes on where it was, and the key typed nothing.
    ASSERT_TRUE(ClickButton(hStandIn, IDOK));
    ASSERT_TRUE(WaitUntilReady(hAccess));
    EXPECT_EQ(VisibleTopWindows(m_installer.Id()), std::vector<HWND>(1, hAccess));
    EXPECT_EQ(ControlText(hAccess, kAccessCodeField), "");
    EXPECT_FALSE(ReadSetting(kModeValue).bExists);
    EXPECT_EQ(ReadStandInStarts().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(DriverPageNext, HeldKeyQuickInputTest, ::testing::ValuesIn(kHeldKeyRows),
                         harness::CaseName());
INSTANTIATE_TEST_SUITE_P(AtWindowsDefault, HeldKeyQuickInputTest,
                         ::testing::ValuesIn(kHeldKeyRowsAtWindowsDefault), harness::CaseName());

class KeyboardWalkTest : public ChainTest
{
};

// The keyboard alone, as a user gives it page by page, still installs: Enter on each forward
// button, the code typed, Space on "Exit".
TEST_F(KeyboardWalkTest, InstallsForTheDeveloper)
{
    HWND hWelcome = StartAtWelcome();
    ASSERT_TRUE(hWelcome != NULL);
    ASSERT_TRUE(PrepareForRealKeys(hWelcome));
    ASSERT_TRUE(TabTo(hWelcome, kWelcomeNext));
    ASSERT_TRUE(RealKey(VK_RETURN));
    HWND hDriver = WaitForVisibleWindow(m_installer.Id(), kDriverCaption);
    ASSERT_TRUE(hDriver != NULL) << "Enter did not lead to the driver page";

    ASSERT_TRUE(PrepareForRealKeys(hDriver));
    ASSERT_TRUE(TabTo(hDriver, kDriverNext));
    ASSERT_TRUE(RealKey(VK_RETURN));
    HWND hAccess = WaitForVisibleWindow(m_installer.Id(), kAccessCaption);
    ASSERT_TRUE(hAccess != NULL) << "Enter did not lead to the access page";

    ASSERT_TRUE(PrepareForRealKeys(hAccess));
    ASSERT_TRUE(TypeCodeByKeys(hAccess, AccessCode()));
    ASSERT_TRUE(TabTo(hAccess, kAccessIdentify));
    ASSERT_TRUE(RealKey(VK_RETURN));
    HWND hDone = WaitForVisibleWindow(m_installer.Id(), kDeveloperDoneCaption, kInstallWaitMs);
    ASSERT_TRUE(hDone != NULL) << "Enter did not lead to the developer completion page";

    ASSERT_TRUE(PrepareForRealKeys(hDone));
    ASSERT_TRUE(TabTo(hDone, kDeveloperDoneExit));
    ASSERT_TRUE(RealKey(VK_SPACE));
    DWORD dwExitCode = 1;
    EXPECT_TRUE(m_installer.WaitForExit(kExitWaitMs, &dwExitCode)) << "Space on \"Exit\" failed";
    EXPECT_EQ(dwExitCode, 0u);
    EXPECT_EQ(ReadSetting(kModeValue).strData, StoredText("1"));
    EXPECT_EQ(ReadStandInStarts().size(), 1u);
    ExpectMainProgramAt(kDefaultProgramPath);
    ExpectShortcut(DesktopShortcutPath(), kDefaultProgramPath, kDefaultProgramPath, kDefaultFolder);
}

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

// "Browse" while its browser is open but behind the page (a click on the page brought the page
// forward): the open browser comes to the front, and no second one opens.
TEST_F(BrowseAgainTest, BrowseBringsTheOpenBrowserForward)
{
    HWND hWelcome = StartAtWelcome();
    ASSERT_TRUE(hWelcome != NULL);
    ASSERT_TRUE(PrepareForRealKeys(hWelcome));
    ASSERT_TRUE(RealClicks(Control(hWelcome, kWelcomeBrowse), 1));
    HWND hBrowser = WaitForVisibleWindow(m_installer.Id(), kFolderBrowserCaption);
    ASSERT_TRUE(hBrowser != NULL) << "the folder browser did not open";
    ASSERT_TRUE(WaitUntilForeground(hBrowser));

    // A click on the page's product text, which the browser does not cover.
    ASSERT_TRUE(RealClicks(Control(hWelcome, kWelcomeInfo), 1));
    ASSERT_TRUE(WaitUntilForeground(hWelcome)) << "the page did not come in front of the browser";

    ASSERT_TRUE(RealClicks(Control(hWelcome, kWelcomeBrowse), 1));
    EXPECT_TRUE(WaitUntilForeground(hBrowser)) << "the open browser stayed behind the page";
    ASSERT_TRUE(FlushQueuedInput(hWelcome));
    EXPECT_EQ(VisibleTopWindows(m_installer.Id()).size(), 2u)
        << "another window beside the page and its browser";

    ASSERT_TRUE(EndBrowsing(hBrowser, NULL));
    ASSERT_TRUE(WaitForWindowGone(m_installer.Id(), kFolderBrowserCaption));
    ExpectExitEndsRun(hWelcome, kWelcomeExit);
}
