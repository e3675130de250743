// Enter, Esc, Alt+F4 and close requests (the harness's one table of them) change nothing on the
// access page and on both completion pages; "Exit" on the access page ends the run before any
// choice. (The welcome and driver pages have the same check in their own tests; the completion
// pages' "Exit" ends every route test.)
#include "tests/support/ChainTest.h"

using namespace harness;
using namespace chain;

class ChainInputTest : public ChainTest, public ::testing::WithParamInterface<const CRoute*>
{
};

TEST_P(ChainInputTest, KeysAndCloseRequestsChangeNothingOnAccessAndCompletionPage)
{
    const CRoute& route = *GetParam();
    HWND hAccess = ReachAccessPage();
    ASSERT_TRUE(WaitUntilTakesInput(hAccess));
    ExpectKeysAndCloseRequestsChangeNothing(m_installer, hAccess, kAccessCodeField);
    ASSERT_TRUE(TypeCode(hAccess, AccessCode()));
    HWND hDone = Choose(hAccess, route);
    ASSERT_TRUE(WaitUntilTakesInput(hDone));
    ExpectKeysAndCloseRequestsChangeNothing(m_installer, hDone, route.nMessageField);
    ExpectExitEndsRun(hDone, route.nExitButton);
}

INSTANTIATE_TEST_SUITE_P(Routes, ChainInputTest,
                         ::testing::Values(&DeveloperRoute(), &ServiceRoute()),
                         [](const ::testing::TestParamInfo<const CRoute*>& info) {
                             return std::string(info.param->pszName);
                         });

class ExitTest : public ChainTest
{
};

TEST_F(ExitTest, ExitOnTheAccessPageEndsTheRunBeforeAnyChoice)
{
    HWND hAccess = ReachAccessPage();
    ASSERT_TRUE(hAccess != NULL);
    ASSERT_TRUE(TypeCode(hAccess, AccessCode()));
    ExpectExitEndsRun(hAccess, kAccessExit);
    EXPECT_FALSE(ReadSetting(kModeValue).bExists);
    EXPECT_FALSE(PathExists(kDefaultProgramPath));
    EXPECT_FALSE(PathExists(DesktopShortcutPath()));
    // What was written before stays.
    EXPECT_EQ(ReadSetting("FilePath").strData, StoredText(kDefaultFolder));
    EXPECT_TRUE(IsFolder(std::string(kDefaultFolder) + "\\Driver"));
}
