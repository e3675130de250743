// Enter, Esc, Alt+F4 and close requests change nothing on the access page and on both completion
// pages; "Exit" on the access page ends the run before any choice. (The welcome and driver pages
// have the same checks in their own tests; the completion pages' "Exit" ends every route test.)
#include <sstream>
#include <vector>

#include "tests/support/ChainTest.h"

using namespace harness;
using namespace chain;

namespace {

struct CInput
{
    const char* pszName;
    bool (*Post)(HWND hPage, HWND hField);  // hField has the focus
};

const CInput kInputs[] = {
    {"Enter in the edit field", [](HWND, HWND hField) { return PostKey(hField, VK_RETURN); }},
    {"Esc in the edit field", [](HWND, HWND hField) { return PostKey(hField, VK_ESCAPE); }},
    {"Alt+F4 in the edit field", [](HWND, HWND hField) { return PostAltF4(hField); }},
    {"Alt+F4 to the page", [](HWND hPage, HWND) { return PostAltF4(hPage); }},
    {"close request (SC_CLOSE)", [](HWND hPage, HWND) { return RequestClose(hPage); }},
    {"WM_CLOSE", [](HWND hPage, HWND) { return PostCloseMessage(hPage); }},
    {"IDOK", [](HWND hPage, HWND) { return PostCommand(hPage, IDOK); }},
    {"IDCANCEL", [](HWND hPage, HWND) { return PostCommand(hPage, IDCANCEL); }},
};

// What a user could see of a page and its process, as text for a readable comparison.
std::string DescribePage(HWND hPage, DWORD dwProcessId)
{
    std::ostringstream out;
    RECT rect = WindowRect(hPage);
    out << "caption \"" << Caption(hPage) << "\" visible " << (::IsWindowVisible(hPage) != 0)
        << " enabled " << (::IsWindowEnabled(hPage) != 0) << " at " << rect.left << ","
        << rect.top << "-" << rect.right << "," << rect.bottom << "\n";
    std::vector<HWND> visible = VisibleTopWindows(dwProcessId);
    out << "visible top windows:";
    for (size_t i = 0; i < visible.size(); ++i)
        out << " \"" << Caption(visible[i]) << "\"";
    out << "\n";
    std::vector<HWND> children = ChildWindows(hPage);
    for (size_t i = 0; i < children.size(); ++i)
        out << ::GetDlgCtrlID(children[i]) << " " << ClassName(children[i]) << " \""
            << WindowText(children[i]) << "\" enabled " << (::IsWindowEnabled(children[i]) != 0)
            << " visible " << (::IsWindowVisible(children[i]) != 0) << "\n";
    return out.str();
}

}  // namespace

class ChainInputTest : public ChainTest, public ::testing::WithParamInterface<const CRoute*>
{
protected:
    // Each input of the table, on its own, leaves the page and the run as they were.
    void ExpectInputsChangeNothing(HWND hPage, int nEditField)
    {
        ASSERT_TRUE(hPage != NULL);
        SCOPED_TRACE(Caption(hPage));
        HWND hField = Control(hPage, nEditField);
        ASSERT_TRUE(FocusControl(hPage, nEditField));
        std::string before = DescribePage(hPage, m_installer.Id());
        for (size_t i = 0; i < sizeof(kInputs) / sizeof(kInputs[0]); ++i)
        {
            SCOPED_TRACE(kInputs[i].pszName);
            ASSERT_TRUE(FocusControl(hPage, nEditField));
            ASSERT_TRUE(kInputs[i].Post(hPage, hField));
            // A handled input may post one step more (key, system command, close, command):
            // three rounds see every step through.
            for (int nRound = 0; nRound < 3; ++nRound)
                ASSERT_TRUE(FlushPostedMessages(hPage)) << "the page no longer handles messages";
            ASSERT_TRUE(m_installer.IsRunning()) << "the input ended the run";
            EXPECT_EQ(DescribePage(hPage, m_installer.Id()), before);
        }
    }
};

TEST_P(ChainInputTest, KeysAndCloseRequestsChangeNothingOnAccessAndCompletionPage)
{
    const CRoute& route = *GetParam();
    HWND hAccess = ReachAccessPage();
    ExpectInputsChangeNothing(hAccess, kAccessCodeField);
    ASSERT_TRUE(TypeCode(hAccess, AccessCode()));
    HWND hDone = Choose(hAccess, route);
    ExpectInputsChangeNothing(hDone, route.nMessageField);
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
