// The access page through the real keyboard: Tab and Shift+Tab go round its tab stops in
// template order, Space (and Enter) on a focused button is its click, arrows and typing reach the
// code field, and Enter, Esc and Alt+F4 change nothing. (The completion pages' keys:
// tests/pages/completion/completion_keyboard_test.cpp.)
#include "tests/support/CaseNames.h"
#include "tests/support/ChainTest.h"
#include "tests/support/PageKeyboard.h"

using namespace harness;
using namespace chain;

class AccessKeyboardTest : public ChainTest
{
protected:
    void ReachForKeys()
    {
        m_hAccess = ReachAccessPage(NULL, kTakingRealKeys);
        ASSERT_TRUE(m_hAccess != NULL);
    }

    HWND m_hAccess = NULL;
};

TEST_F(AccessKeyboardTest, TabAndShiftTabGoRoundTheTabStopsInTemplateOrder)
{
    ReachForKeys();
    // The code field, "Identify && Next >>", "Next  >>", "Exit"; the page comes with the focus on
    // the first.
    const int aOrder[] = {kAccessCodeField, kAccessIdentify, kAccessNext, kAccessExit};
    ExpectTabOrder(m_hAccess, aOrder);
}

TEST_F(AccessKeyboardTest, ArrowsAndTypingReachTheCodeField)
{
    ReachForKeys();
    ASSERT_TRUE(TabTo(m_hAccess, kAccessCodeField));
    struct CTypingStep
    {
        const char* pszName;
        WORD vk;  // 0: type pszTyped instead
        const char* pszTyped;
        const char* pszField;  // the field afterwards
    };
    const CTypingStep aSteps[] = {
        {"two digits", 0, "12", "12"},
        {"Left", VK_LEFT, NULL, "12"},
        {"a digit between", 0, "3", "132"},
        {"Home", VK_HOME, NULL, "132"},
        {"a digit in front", 0, "9", "9132"},
        {"End", VK_END, NULL, "9132"},
        {"a fifth character", 0, "5", "9132"},
        {"Backspace", VK_BACK, NULL, "913"},
        {"Home and Delete", VK_HOME, NULL, "913"},
        {"Delete", VK_DELETE, NULL, "13"},
    };
    for (size_t i = 0; i < sizeof(aSteps) / sizeof(aSteps[0]); ++i)
    {
        SCOPED_TRACE(aSteps[i].pszName);
        if (aSteps[i].vk != 0)
        {
            ASSERT_TRUE(PressRealKey(m_hAccess, aSteps[i].vk));
        }
        else
        {
            ASSERT_TRUE(RealKeys(aSteps[i].pszTyped));
            ASSERT_TRUE(FlushQueuedInput(m_hAccess));
        }
        EXPECT_EQ(ControlText(m_hAccess, kAccessCodeField), aSteps[i].pszField);
    }
    EXPECT_EQ(FocusedControlId(m_hAccess), kAccessCodeField);
    EXPECT_FALSE(ReadSetting(kModeValue).bExists);
}

TEST_F(AccessKeyboardTest, EnterEscAndAltF4ChangeNothing)
{
    ReachForKeys();
    ASSERT_TRUE(TypeCodeByKeys(m_hAccess, AccessCode()));
    const CInertKey aKeys[] = {
        {"Enter in the code field", kAccessCodeField, VK_RETURN, 0},
        {"Esc in the code field", kAccessCodeField, VK_ESCAPE, 0},
        {"Alt+F4 in the code field", kAccessCodeField, VK_F4, VK_MENU},
        {"Esc on Identify", kAccessIdentify, VK_ESCAPE, 0},
        {"Alt+F4 on Identify", kAccessIdentify, VK_F4, VK_MENU},
        {"Esc on Next", kAccessNext, VK_ESCAPE, 0},
        {"Alt+F4 on Next", kAccessNext, VK_F4, VK_MENU},
        {"Esc on Exit", kAccessExit, VK_ESCAPE, 0},
        {"Alt+F4 on Exit", kAccessExit, VK_F4, VK_MENU},
        // After Tab has passed over every button on the way.
        {"Enter in the code field again", kAccessCodeField, VK_RETURN, 0},
    };
    ExpectRealKeysChangeNothing(m_installer, m_hAccess, aKeys);
    EXPECT_FALSE(ReadSetting(kModeValue).bExists);
    EXPECT_FALSE(PathExists(kDefaultProgramPath));
}

// A key on a focused button of the access page, with a text typed into the code field first.
struct CAccessKeyCase
{
    const char* pszName;
    const char* pszCode;  // typed key by key first; "": the build's code; NULL: nothing typed
    CActingKey key;
    const char* pszMode;  // "USB Downloader" afterwards; NULL: not written
};

class AccessActingKeyTest : public AccessKeyboardTest,
                            public ::testing::WithParamInterface<CAccessKeyCase>
{
};

TEST_P(AccessActingKeyTest, IsTheFocusedButtonsClick)
{
    const CAccessKeyCase& c = GetParam();
    ReachForKeys();
    if (c.pszCode != NULL)
    {
        ASSERT_TRUE(
            TypeCodeByKeys(m_hAccess, *c.pszCode == '\0' ? AccessCode() : std::string(c.pszCode)));
    }
    HWND hOpened = ExpectKeyActs(m_installer, m_hAccess, c.key);
    if (c.key.pszOpens == NULL)
    {
        EXPECT_FALSE(ReadSetting(kModeValue).bExists);
        return;
    }
    ASSERT_TRUE(hOpened != NULL);
    if (c.pszMode != NULL)
    {
        EXPECT_TRUE(WaitUntilResponsive(hOpened));
        EXPECT_EQ(ReadSetting(kModeValue).strData, StoredText(c.pszMode));
        EXPECT_TRUE(PathExists(kDefaultProgramPath));
        return;
    }
    // The refusal: the box is the page's, and once it is closed the page waits again.
    EXPECT_TRUE(::GetWindow(hOpened, GW_OWNER) == m_hAccess);
    ASSERT_TRUE(ClickButton(hOpened, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hOpened); }));
    EXPECT_TRUE(WaitUntil([&] { return IsControlEnabled(m_hAccess, kAccessNext); }));
    EXPECT_FALSE(ReadSetting(kModeValue).bExists);
}

static const CAccessKeyCase kAccessKeyCases[] = {
    {"SpaceOnIdentifyWithTheCode",
     "",
     {"SpaceOnIdentifyWithTheCode", kAccessIdentify, VK_SPACE, kDeveloperDoneCaption, true},
     "1"},
    {"EnterOnIdentifyWithTheCode",
     "",
     {"EnterOnIdentifyWithTheCode", kAccessIdentify, VK_RETURN, kDeveloperDoneCaption, true},
     "1"},
    {"SpaceOnIdentifyWithAWrongCode",
     "1234",
     {"SpaceOnIdentifyWithAWrongCode", kAccessIdentify, VK_SPACE, "Passwd Error", false},
     NULL},
    {"SpaceOnNext", NULL, {"SpaceOnNext", kAccessNext, VK_SPACE, kServiceDoneCaption, true}, "0"},
    {"EnterOnNextWithTheCode",
     "",
     {"EnterOnNextWithTheCode", kAccessNext, VK_RETURN, kServiceDoneCaption, true},
     "0"},
    // Last, on its own: it ends the run.
    {"SpaceOnExit", "", {"SpaceOnExit", kAccessExit, VK_SPACE, NULL, false}, NULL},
};

INSTANTIATE_TEST_SUITE_P(FocusedButtons, AccessActingKeyTest, ::testing::ValuesIn(kAccessKeyCases),
                         harness::CaseName());
