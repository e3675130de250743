// The welcome page through the real keyboard: Tab and Shift+Tab go round its tab stops in
// template order, Space on a focused button is its click, arrows and typing reach the folder
// field, and Enter, Esc and Alt+F4 change nothing (Enter on a push button that Tab gave the focus
// is that button's click).
#include "tests/support/CaseNames.h"
#include "tests/support/GuiHarness.h"
#include "tests/support/PageKeyboard.h"

using namespace harness;

class WelcomeKeyboardTest : public InstallerTest
{
protected:
    // The welcome page on screen, back in its loop, in the foreground and taking keys.
    void StartForKeys()
    {
        m_hPage = StartAtWelcome({}, kTakingRealKeys);
        ASSERT_TRUE(m_hPage != NULL);
    }

    HWND m_hPage = NULL;
};

TEST_F(WelcomeKeyboardTest, TabAndShiftTabGoRoundTheTabStopsInTemplateOrder)
{
    StartForKeys();
    // "Exit", "Next  >>", the information field, the folder field, "Browse"; the page opens with
    // the focus on the first.
    const int aOrder[] = {kWelcomeExit, kWelcomeNext, kWelcomeInfo, kWelcomeFolder, kWelcomeBrowse};
    ExpectTabOrder(m_hPage, aOrder);
}

TEST_F(WelcomeKeyboardTest, ArrowsAndTypingReachTheFolderField)
{
    StartForKeys();
    ASSERT_TRUE(TabTo(m_hPage, kWelcomeFolder));
    // Tab selects the field's text, so the first key typed replaces it.
    ASSERT_TRUE(RealKeys("tools"));
    ASSERT_TRUE(FlushQueuedInput(m_hPage));
    EXPECT_EQ(ControlText(m_hPage, kWelcomeFolder), "tools");
    ASSERT_TRUE(PressRealKey(m_hPage, VK_LEFT));
    ASSERT_TRUE(PressRealKey(m_hPage, VK_LEFT));
    ASSERT_TRUE(RealKeys("9"));
    ASSERT_TRUE(FlushQueuedInput(m_hPage));
    EXPECT_EQ(ControlText(m_hPage, kWelcomeFolder), "too9ls");
    ASSERT_TRUE(PressRealKey(m_hPage, VK_HOME));
    ASSERT_TRUE(RealKeys("d"));
    ASSERT_TRUE(PressRealKey(m_hPage, VK_END));
    ASSERT_TRUE(RealKeys("2"));
    ASSERT_TRUE(FlushQueuedInput(m_hPage));
    EXPECT_EQ(ControlText(m_hPage, kWelcomeFolder), "dtoo9ls2");
    EXPECT_EQ(FocusedControlId(m_hPage), kWelcomeFolder);
    // Typing stores and creates nothing.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kVendorKey));
}

// A folder name typed alone with the real keyboard, as a hurried user does, and "Next  >>"
// clicked with the real mouse: the welcome page's box names it, Enter closes the box, the page
// stays with the name, and nothing is made in the installer's current folder or stored.
TEST_F(WelcomeKeyboardTest, AFolderNameAloneTypedIsRefused)
{
    StartForKeys();
    ASSERT_TRUE(TabTo(m_hPage, kWelcomeFolder));
    ASSERT_TRUE(RealKeys("kavrinto"));
    ASSERT_TRUE(FlushQueuedInput(m_hPage));
    ASSERT_EQ(ControlText(m_hPage, kWelcomeFolder), "kavrinto");
    ASSERT_TRUE(RealClicks(Control(m_hPage, kWelcomeNext), 1));
    HWND hBox = WaitForMessageBoxOwnedBy(m_hPage);
    ASSERT_TRUE(hBox != NULL) << "no box for a folder that is no full path";
    EXPECT_EQ(ReadMessageBox(hBox).texts,
              std::vector<std::string>(1, FolderRefusalText(kNotFullPath, "kavrinto")));
    ASSERT_TRUE(WaitUntilForeground(hBox));
    // A box that came right after a click ignores quick keys, as a page does: Enter is pressed
    // once it takes them.
    ASSERT_TRUE(WaitUntilTakesInput(hBox));
    ASSERT_TRUE(RealKey(VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(hBox); })) << "Enter did not close the box";
    ASSERT_TRUE(WaitUntilResponsive(m_hPage));
    EXPECT_EQ(ControlText(m_hPage, kWelcomeFolder), "kavrinto");
    EXPECT_TRUE(FindTopWindow(m_installer.Id(), kDriverCaption) == NULL);
    EXPECT_TRUE(FolderEntries(kWorkingFolder).empty()) << "made in the current folder";
    EXPECT_FALSE(ReadSetting("FilePath").bExists);
}

// A folder with "." and ".." levels typed with the real keyboard and "Next  >>" clicked with the
// real mouse: the folder it resolves to is made, shown on the driver page and stored, the one it
// seems to pass through is not made, and the field keeps what was typed.
TEST_F(WelcomeKeyboardTest, AFolderTypedWithDotsIsResolved)
{
    StartForKeys();
    ASSERT_TRUE(TabTo(m_hPage, kWelcomeFolder));
    ASSERT_TRUE(RealKeys("d"));
    ASSERT_TRUE(RealKey(VK_OEM_1, VK_SHIFT));  // ":"
    ASSERT_TRUE(RealKeys("\\new1\\..\\tools\\.\\"));
    ASSERT_TRUE(FlushQueuedInput(m_hPage));
    const std::string typed = "d:\\new1\\..\\tools\\.\\";
    ASSERT_EQ(ControlText(m_hPage, kWelcomeFolder), typed);
    ASSERT_TRUE(RealClicks(Control(m_hPage, kWelcomeNext), 1));
    HWND hDriver = WaitForVisibleWindow(m_installer.Id(), kDriverCaption);
    ASSERT_TRUE(hDriver != NULL) << "the driver page did not come";
    EXPECT_TRUE(WaitUntil([&] { return ControlText(hDriver, kDriverPath) == "d:\\tools\\Driver"; }))
        << "the driver page shows \"" << ControlText(hDriver, kDriverPath) << "\"";
    EXPECT_EQ(ControlText(m_hPage, kWelcomeFolder), typed);
    EXPECT_TRUE(IsFolder("D:\\tools\\Driver"));
    EXPECT_FALSE(PathExists("D:\\new1"));
    EXPECT_EQ(ReadSetting("FilePath").strData, StoredText("d:\\tools"));
}

// Enter where the field has the focus, Esc and Alt+F4 anywhere: the page stays as it was.
TEST_F(WelcomeKeyboardTest, EnterEscAndAltF4ChangeNothing)
{
    StartForKeys();
    const CInertKey aKeys[] = {
        {"Enter in the folder field", kWelcomeFolder, VK_RETURN, 0},
        {"Esc in the folder field", kWelcomeFolder, VK_ESCAPE, 0},
        {"Alt+F4 in the folder field", kWelcomeFolder, VK_F4, VK_MENU},
        {"Enter in the information field", kWelcomeInfo, VK_RETURN, 0},
        {"Esc in the information field", kWelcomeInfo, VK_ESCAPE, 0},
        {"Esc on Browse", kWelcomeBrowse, VK_ESCAPE, 0},
        {"Alt+F4 on Browse", kWelcomeBrowse, VK_F4, VK_MENU},
        {"Esc on Exit", kWelcomeExit, VK_ESCAPE, 0},
        {"Alt+F4 on Exit", kWelcomeExit, VK_F4, VK_MENU},
        // After Tab has passed over "Next  >>" and "Browse" on the way.
        {"Enter in the folder field again", kWelcomeFolder, VK_RETURN, 0},
    };
    ExpectRealKeysChangeNothing(m_installer, m_hPage, aKeys);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kVendorKey));
    EXPECT_FALSE(PathExists("C:\\KAVRINTO"));
}

// The page opens with the focus on "Exit", its first tab stop, given by the dialog manager and
// not by Tab: Enter there is the page's IDOK, which does nothing, and the run goes on.
TEST_F(WelcomeKeyboardTest, EnterOnExitWhereThePageOpensChangesNothing)
{
    StartForKeys();
    ExpectEnterWhereThePageComesChangesNothing(m_installer, m_hPage, kWelcomeExit);
}

class WelcomeActingKeyTest : public WelcomeKeyboardTest,
                             public ::testing::WithParamInterface<CActingKey>
{
};

TEST_P(WelcomeActingKeyTest, IsTheFocusedButtonsClick)
{
    StartForKeys();
    HWND hOpened = ExpectKeyActs(m_installer, m_hPage, GetParam());
    if (GetParam().pszOpens == NULL)
        return;
    ASSERT_TRUE(hOpened != NULL);
    if (GetParam().bHidesPage)
    {
        // "Next  >>": the folders prepared for the default folder, the driver page for it.
        EXPECT_TRUE(IsFolder("C:\\KAVRINTO\\Driver"));
        EXPECT_FALSE(IsControlEnabled(m_hPage, kWelcomeNext));
        EXPECT_TRUE(
            WaitUntil([&] { return ControlText(hOpened, kDriverPath) == "C:\\KAVRINTO\\Driver"; }));
    }
    else
    {
        // "Browse": nothing is stored before a choice, and the browser ends as usual.
        EXPECT_FALSE(ReadSetting("FilePath").bExists);
        ASSERT_TRUE(EndBrowsing(hOpened, NULL));
    }
}

static const CActingKey kWelcomeActingKeys[] = {
    {"SpaceOnNext", kWelcomeNext, VK_SPACE, kDriverCaption, true},
    {"SpaceOnBrowse", kWelcomeBrowse, VK_SPACE, kFolderBrowserCaption, false},
    // A push button that Tab gave the focus is the page's default button for as long as it has
    // the focus: Enter is its click too.
    {"EnterOnNext", kWelcomeNext, VK_RETURN, kDriverCaption, true},
    {"EnterOnBrowse", kWelcomeBrowse, VK_RETURN, kFolderBrowserCaption, false},
    // Last, on its own: it ends the run.
    {"SpaceOnExit", kWelcomeExit, VK_SPACE, NULL, false},
};

INSTANTIATE_TEST_SUITE_P(FocusedButtons, WelcomeActingKeyTest,
                         ::testing::ValuesIn(kWelcomeActingKeys), harness::CaseName());
