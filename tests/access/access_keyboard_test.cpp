// The access page and both completion pages through the real keyboard: Tab and Shift+Tab go
// round their tab stops in template order, Space (and Enter) on a focused button is its click,
// arrows and typing reach the code field, typing changes nothing in a message field, and Enter,
// Esc and Alt+F4 change nothing.
#include <string.h>

#include "tests/support/CaseNames.h"
#include "tests/support/ChainTest.h"
#include "tests/support/PageKeyboard.h"

using namespace harness;
using namespace chain;

class AccessKeyboardTest : public ChainTest
{
protected:
    // The access page once the driver installation has ended, in the foreground, taking keys.
    void ReachForKeys()
    {
        m_hAccess = ReachAccessPage();
        ASSERT_TRUE(m_hAccess != NULL);
        ASSERT_TRUE(PrepareForRealKeys(m_hAccess, ::GetTickCount()));
    }

    // Tab to the code field and type text there with the real keyboard.
    void TypeCodeByKeys(const std::string& text)
    {
        ASSERT_TRUE(TabTo(m_hAccess, kAccessCodeField));
        ASSERT_TRUE(RealKeys(text)) << "\"" << text << "\" cannot be typed key by key";
        ASSERT_TRUE(FlushQueuedInput(m_hAccess));
        ASSERT_EQ(ControlText(m_hAccess, kAccessCodeField), text);
    }

    HWND m_hAccess = NULL;
};

TEST_F(AccessKeyboardTest, TabAndShiftTabGoRoundTheTabStopsInTemplateOrder)
{
    ReachForKeys();
    // The code field, "Identify && Next >>", "Next  >>", "Exit"; the page comes with the focus on
    // the first.
    const int aOrder[] = {kAccessCodeField, kAccessIdentify, kAccessNext, kAccessExit};
    ExpectTabOrder(m_hAccess, aOrder, sizeof(aOrder) / sizeof(aOrder[0]));
}

TEST_F(AccessKeyboardTest, ArrowsAndTypingReachTheCodeField)
{
    ReachForKeys();
    ASSERT_TRUE(TabTo(m_hAccess, kAccessCodeField));
    struct CTypingStep
    {
        const char* pszName;
        WORD vk;              // 0: type pszTyped instead
        const char* pszTyped;
        const char* pszField; // the field afterwards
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
    TypeCodeByKeys(AccessCode());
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
    ExpectRealKeysChangeNothing(m_installer, m_hAccess, aKeys, sizeof(aKeys) / sizeof(aKeys[0]));
    EXPECT_FALSE(ReadSetting(kModeValue).bExists);
    EXPECT_FALSE(PathExists(kDefaultProgramPath));
}

// A key on a focused button of the access page, with a text typed into the code field first.
struct CAccessKeyCase
{
    const char* pszName;
    const char* pszCode;   // typed key by key first; "": the build's code; NULL: nothing typed
    CActingKey key;
    const char* pszMode;   // "USB Downloader" afterwards; NULL: not written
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
        TypeCodeByKeys(*c.pszCode == '\0' ? AccessCode() : std::string(c.pszCode));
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
    {"SpaceOnIdentifyWithTheCode", "",
     {"SpaceOnIdentifyWithTheCode", kAccessIdentify, VK_SPACE, kDeveloperDoneCaption, true}, "1"},
    {"EnterOnIdentifyWithTheCode", "",
     {"EnterOnIdentifyWithTheCode", kAccessIdentify, VK_RETURN, kDeveloperDoneCaption, true}, "1"},
    {"SpaceOnIdentifyWithAWrongCode", "1234",
     {"SpaceOnIdentifyWithAWrongCode", kAccessIdentify, VK_SPACE, "Passwd Error", false}, NULL},
    {"SpaceOnNext", NULL, {"SpaceOnNext", kAccessNext, VK_SPACE, kServiceDoneCaption, true}, "0"},
    {"EnterOnNextWithTheCode", "",
     {"EnterOnNextWithTheCode", kAccessNext, VK_RETURN, kServiceDoneCaption, true}, "0"},
    // Last, on its own: it ends the run.
    {"SpaceOnExit", "", {"SpaceOnExit", kAccessExit, VK_SPACE, NULL, false}, NULL},
};

INSTANTIATE_TEST_SUITE_P(FocusedButtons, AccessActingKeyTest,
                         ::testing::ValuesIn(kAccessKeyCases), harness::CaseName());

// A completion page's keys, one table for each: its tab stops, its message field and its "Exit".
struct CCompletionKeyCase
{
    const char* pszName;
    const CRoute* (*Route)();
    int aOrder[2];              // the tab stops in template order; the page comes with the first
};

class CompletionKeyboardTest : public AccessKeyboardTest,
                               public ::testing::WithParamInterface<CCompletionKeyCase>
{
};

TEST_P(CompletionKeyboardTest, TabStopsMessageFieldKeysAndSpaceOnExit)
{
    const CRoute& route = *GetParam().Route();
    ReachForKeys();
    if (route.nButton == kAccessIdentify)
        TypeCodeByKeys(AccessCode());
    HWND hDone = Choose(m_hAccess, route);
    ASSERT_TRUE(hDone != NULL);
    ASSERT_TRUE(WaitUntilReady(hDone));
    ASSERT_TRUE(PrepareForRealKeys(hDone, ::GetTickCount()));

    ExpectTabOrder(hDone, GetParam().aOrder, 2);

    const CInertKey aKeys[] = {
        {"Enter in the message field", route.nMessageField, VK_RETURN, 0},
        {"Esc in the message field", route.nMessageField, VK_ESCAPE, 0},
        {"Alt+F4 in the message field", route.nMessageField, VK_F4, VK_MENU},
        {"Esc on Exit", route.nExitButton, VK_ESCAPE, 0},
        {"Alt+F4 on Exit", route.nExitButton, VK_F4, VK_MENU},
        {"Enter in the message field after Exit", route.nMessageField, VK_RETURN, 0},
    };
    ExpectRealKeysChangeNothing(m_installer, hDone, aKeys, sizeof(aKeys) / sizeof(aKeys[0]));

    // The read-only message field takes no typing; the caret moves in it.
    ASSERT_TRUE(TabTo(hDone, route.nMessageField));
    ASSERT_TRUE(RealKeys("x1"));
    ASSERT_TRUE(PressRealKey(hDone, VK_BACK));
    ASSERT_TRUE(PressRealKey(hDone, VK_DELETE));
    EXPECT_EQ(ControlText(hDone, route.nMessageField), route.pszMessage);
    DWORD dwStart = 99, dwEnd = 99;
    ASSERT_TRUE(PressRealKey(hDone, VK_HOME, VK_CONTROL));
    ASSERT_TRUE(EditSelection(Control(hDone, route.nMessageField), &dwStart, &dwEnd));
    EXPECT_EQ(dwStart, 0u);
    EXPECT_EQ(dwEnd, 0u);
    ASSERT_TRUE(PressRealKey(hDone, VK_END, VK_CONTROL));
    ASSERT_TRUE(EditSelection(Control(hDone, route.nMessageField), &dwStart, &dwEnd));
    EXPECT_EQ(dwStart, (DWORD)strlen(route.pszMessage));
    EXPECT_EQ(dwEnd, (DWORD)strlen(route.pszMessage));

    // Last: Space on "Exit" ends the run.
    const CActingKey exitKey = {"SpaceOnExit", route.nExitButton, VK_SPACE, NULL, false};
    ExpectKeyActs(m_installer, hDone, exitKey);
}

static const CRoute* Developer() { return &DeveloperRoute(); }
static const CRoute* Service() { return &ServiceRoute(); }

static const CCompletionKeyCase kCompletionKeyCases[] = {
    // "Exit", the message field.
    {"Developer", Developer, {kDeveloperDoneExit, kDeveloperDoneMessage}},
    // The message field, "Exit".
    {"ServiceCentre", Service, {kServiceDoneMessage, kServiceDoneExit}},
};

INSTANTIATE_TEST_SUITE_P(CompletionPages, CompletionKeyboardTest,
                         ::testing::ValuesIn(kCompletionKeyCases), harness::CaseName());
