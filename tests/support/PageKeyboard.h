// The pages' dialog keyboard interface as a user meets it: real key presses (SendInput) to the
// page in the foreground, the focus read back by control identifier, the tab order walked both
// ways, keys on a focused control that must act as its click, and keys that must change nothing.
//
//   HWND hPage = ...;                                    // visible and back in its loop
//   ASSERT_TRUE(PrepareForRealKeys(hPage));
//   const int aOrder[] = {1001, 1002, 1003, 1013, 1014};
//   ExpectTabOrder(hPage, aOrder, 5);                    // the focus on 1001 first
//   ASSERT_TRUE(TabTo(hPage, 1014));
//   ASSERT_TRUE(PressRealKey(hPage, VK_SPACE));
//
// Every key goes through the system's input queue to whatever has the focus in the foreground
// window, as a keyboard's keys do; a page in the background gets none of them.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/InstallerProcess.h"

namespace harness {

// Gets hPage ready for real keys: it takes input (WaitUntilTakesInput: past the double-click time
// after a hand-off, in which a page discards input) and is the foreground window. False when it
// does not come to the front.
bool PrepareForRealKeys(HWND hPage);

// The identifier of the control of hPage that has the keyboard focus; 0 when none has it.
int FocusedControlId(HWND hPage);

// Presses the key (RealKey) and returns once hPage has taken it and whatever it posted in turn
// (FlushQueuedInput, three rounds). Only for keys after which the page stays on screen.
bool PressRealKey(HWND hPage, WORD vk, WORD modifier = 0);

// Presses Tab once and then until control nId has the focus, so that the focus always comes by
// Tab, even to the control that had it; false when it does not come within ten presses, more
// than any page's round of tab stops.
bool TabTo(HWND hPage, int nId);

// With the focus on aOrder[0], expects Tab to move it through aOrder[1], ... and back to
// aOrder[0], then Shift+Tab to move it the other way round back to aOrder[0]: the page's tab
// stops in template order, wrapping at both ends.
void ExpectTabOrder(HWND hPage, const int* aOrder, size_t nCount);
template <size_t N>
void ExpectTabOrder(HWND hPage, const int (&aOrder)[N])
{
    ExpectTabOrder(hPage, aOrder, N);
}

// A key on a focused control that acts: the click of the button that has the focus.
struct CActingKey
{
    const char* pszName;
    int nFocus;  // the control that has the focus, reached by Tab
    WORD vk;
    const char* pszOpens;  // caption (code page bytes) of the window it brings up, of this
                           // process; NULL: it ends the run with exit code 0
    bool bHidesPage;       // the page hides itself behind that window (a hand-off)
};

// Tabs to row.nFocus, presses the key and expects what the row says; gives the window it brought
// up (NULL when it ended the run or the window did not come, a failure recorded).
HWND ExpectKeyActs(CInstallerProcess& installer, HWND hPage, const CActingKey& row);

// A key that must change nothing where the focus stands.
struct CInertKey
{
    const char* pszName;
    int nFocus;  // the control that has the focus, reached by Tab
    WORD vk;
    WORD modifier;  // 0, VK_SHIFT, VK_MENU (Alt)
};

// Gives every key of the table in turn and expects each to leave the run going, the page as
// DescribePage shows it, and the focus where it was.
void ExpectRealKeysChangeNothing(const CInstallerProcess& installer, HWND hPage,
                                 const CInertKey* aKeys, size_t nCount);
template <size_t N>
void ExpectRealKeysChangeNothing(const CInstallerProcess& installer, HWND hPage,
                                 const CInertKey (&aKeys)[N])
{
    ExpectRealKeysChangeNothing(installer, hPage, aKeys, N);
}

// Expects the focus on nFocus as the page came, given by the dialog manager and not by Tab, and
// Enter there to change nothing: it is the page's IDOK, and the run goes on with the page as
// DescribePage shows it.
void ExpectEnterWhereThePageComesChangesNothing(const CInstallerProcess& installer, HWND hPage,
                                                int nFocus);

}  // namespace harness
