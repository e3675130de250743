/*
 * Checks that keys and close requests leave a page as it was, by comparing texts. DescribePage
 * turns the page, its controls and the process's visible top-level windows into one string;
 * ExpectKeysAndCloseRequestsChangeNothing takes that string once, then posts the table's inputs
 * one after another to the same page and compares again after each. Nothing is reset in between,
 * so a lasting effect of one input also shows up in the comparisons after the later ones.
 */
#include "tests/support/KeysAndCloseRequests.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/support/WindowDriver.h"

namespace harness {

// The lambdas capture nothing, which lets them convert to the plain function pointer Post; one
// with a capture would not compile.
const CPageInput kKeysAndCloseRequests[] = {
    {"Esc where the focus stands", false,
     [](HWND hPage, HWND) { return PostKey(hPage, VK_ESCAPE); }},
    {"Enter in the edit field", true, [](HWND, HWND hField) { return PostKey(hField, VK_RETURN); }},
    {"Esc in the edit field", true, [](HWND, HWND hField) { return PostKey(hField, VK_ESCAPE); }},
    {"Alt+F4 in the edit field", true, [](HWND, HWND hField) { return PostAltF4(hField); }},
    {"Alt+F4 to the page", true, [](HWND hPage, HWND) { return PostAltF4(hPage); }},
    {"close request (SC_CLOSE)", true, [](HWND hPage, HWND) { return RequestClose(hPage); }},
    {"WM_CLOSE", true, [](HWND hPage, HWND) { return PostCloseMessage(hPage); }},
    {"IDOK", true, [](HWND hPage, HWND) { return PostCommand(hPage, IDOK); }},
    {"IDCANCEL", true, [](HWND hPage, HWND) { return PostCommand(hPage, IDCANCEL); }},
};
// Counted here because the header declares the array without its bound, so sizeof cannot be
// applied to it elsewhere.
const size_t kKeysAndCloseRequestCount =
    sizeof(kKeysAndCloseRequests) / sizeof(kKeysAndCloseRequests[0]);

std::string DescribePage(HWND hPage, DWORD dwProcessId)
{
    std::ostringstream out;
    RECT rect = WindowRect(hPage);
    out << "caption \"" << Caption(hPage) << "\" visible " << (::IsWindowVisible(hPage) != 0)
        << " enabled " << (::IsWindowEnabled(hPage) != 0) << " at " << rect.left << "," << rect.top
        << "-" << rect.right << "," << rect.bottom << "\n";
    std::vector<HWND> visible = VisibleTopWindows(dwProcessId);
    out << "visible top windows:";
    // The handle goes in with the caption, so that windows with the same caption can be told
    // apart.
    for (size_t i = 0; i < visible.size(); ++i)
        out << " " << (const void*)visible[i] << " \"" << Caption(visible[i]) << "\"";
    out << "\n";
    std::vector<HWND> children = ChildWindows(hPage);
    for (size_t i = 0; i < children.size(); ++i)
        out << ::GetDlgCtrlID(children[i]) << " " << ClassName(children[i]) << " \""
            << WindowText(children[i]) << "\" enabled " << (::IsWindowEnabled(children[i]) != 0)
            << " visible " << (::IsWindowVisible(children[i]) != 0) << "\n";
    return out.str();
}

// A failed ASSERT leaves only this function and skips the remaining inputs; the calling test goes
// on unless it checks for the failure itself.
void ExpectKeysAndCloseRequestsChangeNothing(const CInstallerProcess& installer, HWND hPage,
                                             int nEditField,
                                             const std::function<void()>& expectAfterEach)
{
    ASSERT_TRUE(hPage != NULL);
    SCOPED_TRACE(Caption(hPage));
    HWND hField = Control(hPage, nEditField);
    ASSERT_TRUE(hField != NULL) << "the page has no control " << nEditField;
    // The text holds nothing about the focus, so moving it into the field below is not itself a
    // difference.
    std::string before = DescribePage(hPage, installer.Id());
    for (size_t i = 0; i < kKeysAndCloseRequestCount; ++i)
    {
        const CPageInput& input = kKeysAndCloseRequests[i];
        SCOPED_TRACE(input.pszName);
        if (input.bFocusField)
        {
            ASSERT_TRUE(FocusControl(hPage, nEditField));
        }
        ASSERT_TRUE(input.Post(hPage, hField));
        // A handled input may post one step more (key, system command, close, command):
        // three rounds see every step through.
        for (int nRound = 0; nRound < 3; ++nRound)
            ASSERT_TRUE(FlushPostedMessages(hPage)) << "the page no longer handles messages";
        ASSERT_TRUE(installer.IsRunning()) << "the input ended the run";
        EXPECT_TRUE(WaitUntilResponsive(hPage));
        EXPECT_EQ(DescribePage(hPage, installer.Id()), before);
        if (expectAfterEach)
            expectAfterEach();
    }
}

}  // namespace harness
