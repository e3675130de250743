// The access page's two ways to a completion page, each with the right access code in the field:
// the mode stored, the main program and its desktop shortcut, the completion page with its
// message in a read-only field, and "Exit".
#include <string.h>

#include <vector>

#include "tests/support/ChainTest.h"

using namespace harness;
using namespace chain;

namespace {

// True when a static control of the page shows exactly text.
bool HasStaticText(HWND hPage, const std::string& text)
{
    std::vector<HWND> children = ChildWindows(hPage);
    for (size_t i = 0; i < children.size(); ++i)
        if (::lstrcmpiA(ClassName(children[i]).c_str(), "Static") == 0 &&
            ::IsWindowVisible(children[i]) && WindowText(children[i]) == text)
            return true;
    return false;
}

// Selects all of a field, then posts every way of editing it that the keyboard and the edit menu
// offer, and waits until the page has handled all of it.
void TryToEdit(HWND hPage, HWND hField)
{
    ASSERT_TRUE(WaitUntilTakesInput(hPage));
    ASSERT_TRUE(::PostMessageA(hField, EM_SETSEL, 0, -1));
    ASSERT_TRUE(TypeText(hField, "typed"));
    ASSERT_TRUE(::PostMessageA(hField, WM_CHAR, VK_BACK, 1));
    ASSERT_TRUE(PostKey(hField, VK_DELETE));
    ASSERT_TRUE(::PostMessageA(hField, WM_CLEAR, 0, 0));
    ASSERT_TRUE(FlushPostedMessages(hPage));
}

// The selection of an edit control as EM_GETSEL gives it: start and end.
bool Selection(HWND hField, DWORD* pStart, DWORD* pEnd)
{
    DWORD_PTR range = 0;
    if (!::SendMessageTimeoutA(hField, EM_GETSEL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                               kSendTimeoutMs, &range))
        return false;
    *pStart = LOWORD(range);
    *pEnd = HIWORD(range);
    return true;
}

}  // namespace

class CompletionRouteTest : public ChainTest, public ::testing::WithParamInterface<const CRoute*>
{
};

TEST_P(CompletionRouteTest, StoresModeInstallsAndShowsItsPage)
{
    const CRoute& route = *GetParam();
    HWND hAccess = ReachAccessPage();
    ASSERT_TRUE(hAccess != NULL);
    // The right code is typed on both ways: only "Identify && Next >>" looks at it.
    ASSERT_TRUE(TypeCode(hAccess, AccessCode()));
    HWND hDone = Choose(hAccess, route);
    ASSERT_TRUE(hDone != NULL);

    CRegValue mode = ReadSetting(kModeValue);
    EXPECT_TRUE(mode.bExists);
    EXPECT_EQ(mode.dwType, (DWORD)REG_SZ);
    EXPECT_EQ(mode.strData, StoredText(route.pszMode)) << "byte length " << mode.strData.size();
    // The welcome page's write of "FilePath" came first and named the key.
    EXPECT_EQ(StoredKeyName(HKEY_CURRENT_USER, "Software\\Velmora", "KAVRINTO"), "Kavrinto");
    ExpectMainProgramAt(kDefaultProgramPath);
    EXPECT_FALSE(DesktopFolder().empty()) << "the sandbox has no desktop folder";
    ExpectShortcut(DesktopShortcutPath(), kDefaultProgramPath, kDefaultProgramPath, kDefaultFolder);

    EXPECT_EQ(ControlText(hDone, route.nMessageField), route.pszMessage);
    EXPECT_TRUE(HasStaticText(hDone, kCompleteTitle));
    std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
    EXPECT_EQ(visible, std::vector<HWND>(1, hDone)) << "the completion page is not alone on screen";
    EXPECT_EQ(::GetWindow(hDone, GW_OWNER), hAccess);
    EXPECT_FALSE(::IsWindowVisible(hAccess));
    EXPECT_FALSE(IsControlEnabled(hAccess, kAccessCodeField));
    EXPECT_FALSE(IsControlEnabled(hAccess, route.nOtherButton));

    HWND hMessage = Control(hDone, route.nMessageField);
    EXPECT_TRUE(Style(hMessage) & ES_READONLY);
    TryToEdit(hDone, hMessage);
    EXPECT_EQ(WindowText(hMessage), route.pszMessage) << "the read-only message field was changed";
    DWORD dwStart = 0, dwEnd = 0;
    ASSERT_TRUE(Selection(hMessage, &dwStart, &dwEnd));
    EXPECT_EQ(dwStart, 0u);
    EXPECT_EQ(dwEnd, (DWORD)strlen(route.pszMessage)) << "the text cannot be selected";

    ExpectExitEndsRun(hDone, route.nExitButton);
}

INSTANTIATE_TEST_SUITE_P(Routes, CompletionRouteTest,
                         ::testing::Values(&DeveloperRoute(), &ServiceRoute()),
                         [](const ::testing::TestParamInfo<const CRoute*>& info) {
                             return std::string(info.param->pszName);
                         });
