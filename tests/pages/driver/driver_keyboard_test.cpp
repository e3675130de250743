// The driver page through the real keyboard: Tab and Shift+Tab go round its tab stops in
// template order, Space (and Enter) on a focused button is its click, the arrows reach the
// read-only path field while typing changes nothing there, and Enter, Esc and Alt+F4 change
// nothing.
#include <string.h>

#include "tests/pages/driver/DriverTestSupport.h"
#include "tests/support/CaseNames.h"
#include "tests/support/PageKeyboard.h"

using namespace harness;
using namespace driver_test;

class DriverKeyboardTest : public InstallerTest
{
protected:
    // The driver page for the default folder, back in its loop, in the foreground, taking keys;
    // the stand-in ends at once should the installation start.
    void StartForKeys()
    {
        m_hDriver = StartAtDriverPage(NULL, StandInEnvironment("auto"), kTakingRealKeys);
        ASSERT_TRUE(m_hDriver != NULL);
    }

    HWND m_hDriver = NULL;
};

TEST_F(DriverKeyboardTest, TabAndShiftTabGoRoundTheTabStopsInTemplateOrder)
{
    StartForKeys();
    // "Next  >>", "Exit", the path field; the page comes with the focus on the first.
    const int aOrder[] = {kDriverNext, kDriverExit, kDriverPath};
    ExpectTabOrder(m_hDriver, aOrder);
}

TEST_F(DriverKeyboardTest, ArrowsMoveInThePathFieldAndTypingChangesNothing)
{
    StartForKeys();
    const std::string path = "C:\\KAVRINTO\\Driver";
    const DWORD nLength = (DWORD)path.size();
    HWND hField = Control(m_hDriver, kDriverPath);
    ASSERT_TRUE(TabTo(m_hDriver, kDriverPath));
    DWORD dwStart = 99, dwEnd = 99;
    // Tab selects the whole text.
    ASSERT_TRUE(EditSelection(hField, &dwStart, &dwEnd));
    EXPECT_EQ(dwStart, 0u);
    EXPECT_EQ(dwEnd, nLength);

    struct CArrowStep
    {
        const char* pszName;
        WORD vk;
        WORD modifier;
        DWORD dwStart, dwEnd;  // the selection afterwards
    };
    const CArrowStep aSteps[] = {
        {"Home", VK_HOME, 0, 0, 0},
        {"Right", VK_RIGHT, 0, 1, 1},
        {"Right again", VK_RIGHT, 0, 2, 2},
        {"End", VK_END, 0, nLength, nLength},
        {"Left", VK_LEFT, 0, nLength - 1, nLength - 1},
        {"Shift+Home", VK_HOME, VK_SHIFT, 0, nLength - 1},
    };
    for (size_t i = 0; i < sizeof(aSteps) / sizeof(aSteps[0]); ++i)
    {
        SCOPED_TRACE(aSteps[i].pszName);
        ASSERT_TRUE(PressRealKey(m_hDriver, aSteps[i].vk, aSteps[i].modifier));
        ASSERT_TRUE(EditSelection(hField, &dwStart, &dwEnd));
        EXPECT_EQ(dwStart, aSteps[i].dwStart);
        EXPECT_EQ(dwEnd, aSteps[i].dwEnd);
    }

    // Typing, deleting and backspacing reach the field, which takes none of it.
    ASSERT_TRUE(RealKeys("x1"));
    ASSERT_TRUE(PressRealKey(m_hDriver, VK_DELETE));
    ASSERT_TRUE(PressRealKey(m_hDriver, VK_BACK));
    EXPECT_EQ(ControlText(m_hDriver, kDriverPath), path);
    EXPECT_EQ(FocusedControlId(m_hDriver), kDriverPath);
    EXPECT_TRUE(FolderEntries("C:\\KAVRINTO\\Driver").empty()) << "driver files were written";
    EXPECT_TRUE(ReadStandInStarts().empty()) << "the driver setup program was started";
}

TEST_F(DriverKeyboardTest, EnterEscAndAltF4ChangeNothing)
{
    StartForKeys();
    const CInertKey aKeys[] = {
        {"Enter in the path field", kDriverPath, VK_RETURN, 0},
        {"Esc in the path field", kDriverPath, VK_ESCAPE, 0},
        {"Alt+F4 in the path field", kDriverPath, VK_F4, VK_MENU},
        {"Esc on Next", kDriverNext, VK_ESCAPE, 0},
        {"Alt+F4 on Next", kDriverNext, VK_F4, VK_MENU},
        {"Esc on Exit", kDriverExit, VK_ESCAPE, 0},
        {"Alt+F4 on Exit", kDriverExit, VK_F4, VK_MENU},
        // After Tab has passed over both buttons on the way.
        {"Enter in the path field again", kDriverPath, VK_RETURN, 0},
    };
    ExpectRealKeysChangeNothing(m_installer, m_hDriver, aKeys);
    EXPECT_TRUE(FindTopWindow(m_installer.Id(), kAccessCaption) == NULL)
        << "the access page was created";
    EXPECT_TRUE(FolderEntries("C:\\KAVRINTO\\Driver").empty()) << "driver files were written";
    EXPECT_TRUE(ReadStandInStarts().empty()) << "the driver setup program was started";
}

// The page comes with the focus on "Next  >>", its first tab stop, given by the dialog manager
// and not by Tab: Enter there is the page's IDOK, which does nothing.
TEST_F(DriverKeyboardTest, EnterOnNextWhereThePageComesChangesNothing)
{
    StartForKeys();
    ASSERT_NO_FATAL_FAILURE(
        ExpectEnterWhereThePageComesChangesNothing(m_installer, m_hDriver, kDriverNext));
    EXPECT_TRUE(FindTopWindow(m_installer.Id(), kAccessCaption) == NULL)
        << "the access page was created";
    EXPECT_TRUE(ReadStandInStarts().empty()) << "the driver setup program was started";
}

class DriverActingKeyTest : public DriverKeyboardTest,
                            public ::testing::WithParamInterface<CActingKey>
{
};

TEST_P(DriverActingKeyTest, IsTheFocusedButtonsClick)
{
    StartForKeys();
    HWND hAccess = ExpectKeyActs(m_installer, m_hDriver, GetParam());
    if (GetParam().pszOpens == NULL)
    {
        EXPECT_TRUE(FolderEntries("C:\\KAVRINTO\\Driver").empty()) << "driver files were written";
        return;
    }
    // "Next  >>": the installation ran once, and the access page takes over.
    ASSERT_TRUE(hAccess != NULL);
    EXPECT_TRUE(WaitUntilReady(hAccess));
    EXPECT_FALSE(IsControlEnabled(m_hDriver, kDriverNext));
    ExpectDriverPackageIn("C:\\KAVRINTO\\Driver");
    EXPECT_EQ(ReadStandInStarts().size(), 1u);
}

static const CActingKey kDriverActingKeys[] = {
    {"SpaceOnNext", kDriverNext, VK_SPACE, kAccessCaption, true},
    {"EnterOnNext", kDriverNext, VK_RETURN, kAccessCaption, true},
    // Last, on its own: it ends the run.
    {"SpaceOnExit", kDriverExit, VK_SPACE, NULL, false},
};

INSTANTIATE_TEST_SUITE_P(FocusedButtons, DriverActingKeyTest,
                         ::testing::ValuesIn(kDriverActingKeys), harness::CaseName());
