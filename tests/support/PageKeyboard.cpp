/*
 * Presses real keys on an installer page and records gtest failures where the focus, the page or
 * the run does not respond as expected. PressRealKey sends a key and drains the input that
 * follows; TabTo and the expectations build on it and read the result back through
 * FocusedControlId. PrepareForRealKeys has to succeed first, because the keys go to whichever
 * window is in front. A key that may hide the page or end the run is sent with RealKey alone, as
 * the page may then be unable to answer a flush.
 */
#include "tests/support/PageKeyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/KeysAndCloseRequests.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowDriver.h"

namespace harness {

namespace {

// More presses than any page has tab stops, twice over.
const int kMaxTabs = 10;

std::string KeyName(WORD vk, WORD modifier)
{
    std::string name = modifier == VK_SHIFT ? "Shift+" : modifier == VK_MENU ? "Alt+" : "";
    switch (vk)
    {
    case VK_TAB:
        return name + "Tab";
    case VK_SPACE:
        return name + "Space";
    case VK_RETURN:
        return name + "Enter";
    case VK_ESCAPE:
        return name + "Esc";
    case VK_F4:
        return name + "F4";
    }
    return name + "key " + std::to_string(vk);
}

}  // namespace

bool PrepareForRealKeys(HWND hPage)
{
    return WaitUntilTakesInput(hPage) && WaitUntilForeground(hPage);
}

// The IsChild test keeps a focus outside the page, or on the page window itself, from passing for
// a control: both give 0.
int FocusedControlId(HWND hPage)
{
    HWND hFocus = FocusedWindow(hPage);
    return hFocus != NULL && ::IsChild(hPage, hFocus) ? ::GetDlgCtrlID(hFocus) : 0;
}

bool PressRealKey(HWND hPage, WORD vk, WORD modifier)
{
    if (!RealKey(vk, modifier))
        return false;
    for (int nRound = 0; nRound < 3; ++nRound)
        if (!FlushQueuedInput(hPage))
            return false;
    return true;
}

bool TabTo(HWND hPage, int nId)
{
    for (int i = 0; i < kMaxTabs; ++i)
    {
        if (!PressRealKey(hPage, VK_TAB))
            return false;
        if (FocusedControlId(hPage) == nId)
            return true;
    }
    return false;
}

void ExpectTabOrder(HWND hPage, const int* aOrder, size_t nCount)
{
    ASSERT_GT(nCount, 0u);
    ASSERT_EQ(FocusedControlId(hPage), aOrder[0]) << "the focus does not start on the first";
    // Counts up to nCount inclusive so that the wrap is tested too: with five stops, press 4
    // expects aOrder[4] and press 5 expects aOrder[5 % 5], the first again.
    for (size_t i = 1; i <= nCount; ++i)
    {
        ASSERT_TRUE(PressRealKey(hPage, VK_TAB));
        EXPECT_EQ(FocusedControlId(hPage), aOrder[i % nCount]) << "Tab number " << i;
    }
    // The walk above ended on aOrder[0], which is where this one starts. With five stops, press 1
    // expects aOrder[4] and press 5 expects aOrder[0].
    for (size_t i = 1; i <= nCount; ++i)
    {
        ASSERT_TRUE(PressRealKey(hPage, VK_TAB, VK_SHIFT));
        EXPECT_EQ(FocusedControlId(hPage), aOrder[(nCount - i) % nCount])
            << "Shift+Tab number " << i;
    }
}

// Returns a window, so it cannot use the ASSERT macros, which need a void function; ADD_FAILURE
// with an early return takes their place.
HWND ExpectKeyActs(CInstallerProcess& installer, HWND hPage, const CActingKey& row)
{
    SCOPED_TRACE(row.pszName);
    if (!TabTo(hPage, row.nFocus))
    {
        ADD_FAILURE() << "Tab does not bring the focus to control " << row.nFocus;
        return NULL;
    }
    if (!RealKey(row.vk))
    {
        ADD_FAILURE() << "the key was not accepted";
        return NULL;
    }
    if (row.pszOpens == NULL)
    {
        // Starts as a value other than 0, so that a wait that fills in no exit code cannot pass
        // the check for 0 below.
        DWORD dwExitCode = 0xFFFFFFFF;
        EXPECT_TRUE(installer.WaitForExit(kExitWaitMs, &dwExitCode))
            << KeyName(row.vk, 0) << " on control " << row.nFocus << " did not end the run";
        EXPECT_EQ(dwExitCode, 0u);
        return NULL;
    }
    HWND hOpened = WaitForVisibleWindow(installer.Id(), row.pszOpens, kInstallWaitMs);
    EXPECT_TRUE(hOpened != NULL) << KeyName(row.vk, 0) << " on control " << row.nFocus
                                 << " did not bring up \"" << row.pszOpens << "\"";
    // Hiding may come a little after the new window shows, so it is waited for; a page that should
    // stay is looked at once.
    if (row.bHidesPage)
    {
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(hPage); }))
            << "the page stays on screen";
    }
    else
    {
        EXPECT_TRUE(::IsWindowVisible(hPage)) << "the page went";
    }
    return hOpened;
}

void ExpectRealKeysChangeNothing(const CInstallerProcess& installer, HWND hPage,
                                 const CInertKey* aKeys, size_t nCount)
{
    ASSERT_TRUE(hPage != NULL);
    SCOPED_TRACE(Caption(hPage));
    for (size_t i = 0; i < nCount; ++i)
    {
        const CInertKey& key = aKeys[i];
        SCOPED_TRACE(key.pszName);
        ASSERT_TRUE(TabTo(hPage, key.nFocus)) << "Tab does not bring the focus there";
        // Taken after TabTo has moved the focus, so that the comparison covers the key under test
        // and not the way there.
        std::string before = DescribePage(hPage, installer.Id());
        ASSERT_TRUE(PressRealKey(hPage, key.vk, key.modifier))
            << "the page no longer takes input after " << KeyName(key.vk, key.modifier);
        ASSERT_TRUE(installer.IsRunning()) << KeyName(key.vk, key.modifier) << " ended the run";
        EXPECT_EQ(DescribePage(hPage, installer.Id()), before);
        EXPECT_EQ(FocusedControlId(hPage), key.nFocus) << "the focus moved";
        EXPECT_TRUE(::GetForegroundWindow() == hPage) << "the page left the foreground";
    }
}

void ExpectEnterWhereThePageComesChangesNothing(const CInstallerProcess& installer, HWND hPage,
                                                int nFocus)
{
    // No TabTo here: the focus must still be where the dialog manager put it, and a Tab would
    // replace that state.
    ASSERT_EQ(FocusedControlId(hPage), nFocus);
    std::string before = DescribePage(hPage, installer.Id());
    ASSERT_TRUE(PressRealKey(hPage, VK_RETURN));
    ASSERT_TRUE(installer.IsRunning()) << "Enter ended the run";
    EXPECT_EQ(DescribePage(hPage, installer.Id()), before);
}

}  // namespace harness
