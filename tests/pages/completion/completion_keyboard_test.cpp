// Both completion pages through the real keyboard: Tab and Shift+Tab go round their tab stops in
// template order, typing changes nothing in the read-only message field while the caret moves in
// it, Enter, Esc and Alt+F4 change nothing, and Space on "Exit" ends the run.
#include <string.h>

#include "tests/support/CaseNames.h"
#include "tests/support/ChainTest.h"
#include "tests/support/PageKeyboard.h"

using namespace harness;
using namespace chain;

// A completion page's keys, one table for each: its tab stops, its message field and its "Exit".
struct CCompletionKeyCase
{
    const char* pszName;
    const CRoute* (*Route)();
    int aOrder[2];  // the tab stops in template order; the page comes with the first
};

class CompletionKeyboardTest : public ChainTest,
                               public ::testing::WithParamInterface<CCompletionKeyCase>
{
};

TEST_P(CompletionKeyboardTest, TabStopsMessageFieldKeysAndSpaceOnExit)
{
    const CRoute& route = *GetParam().Route();
    HWND hAccess = ReachAccessPage(NULL, kTakingRealKeys);
    ASSERT_TRUE(hAccess != NULL);
    if (route.nButton == kAccessIdentify)
    {
        ASSERT_TRUE(TypeCodeByKeys(hAccess, AccessCode()));
    }
    HWND hDone = Choose(hAccess, route);
    ASSERT_TRUE(hDone != NULL);
    ASSERT_TRUE(PrepareForRealKeys(hDone));

    ExpectTabOrder(hDone, GetParam().aOrder);

    const CInertKey aKeys[] = {
        {"Enter in the message field", route.nMessageField, VK_RETURN, 0},
        {"Esc in the message field", route.nMessageField, VK_ESCAPE, 0},
        {"Alt+F4 in the message field", route.nMessageField, VK_F4, VK_MENU},
        {"Esc on Exit", route.nExitButton, VK_ESCAPE, 0},
        {"Alt+F4 on Exit", route.nExitButton, VK_F4, VK_MENU},
        {"Enter in the message field after Exit", route.nMessageField, VK_RETURN, 0},
    };
    ExpectRealKeysChangeNothing(m_installer, hDone, aKeys);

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

static const CRoute* Developer()
{
    return &DeveloperRoute();
}
static const CRoute* Service()
{
    return &ServiceRoute();
}

static const CCompletionKeyCase kCompletionKeyCases[] = {
    // "Exit", the message field.
    {"Developer", Developer, {kDeveloperDoneExit, kDeveloperDoneMessage}},
    // The message field, "Exit".
    {"ServiceCentre", Service, {kServiceDoneMessage, kServiceDoneExit}},
};

INSTANTIATE_TEST_SUITE_P(CompletionPages, CompletionKeyboardTest,
                         ::testing::ValuesIn(kCompletionKeyCases), harness::CaseName());
