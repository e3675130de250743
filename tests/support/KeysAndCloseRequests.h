// The keys and close requests that no page of the installer acts on (Enter, Esc, Alt+F4,
// WM_CLOSE, SC_CLOSE, and the commands IDOK and IDCANCEL that the dialog manager makes of them),
// in one table, and the one way every page's test checks them.
//
//   ExpectKeysAndCloseRequestsChangeNothing(m_installer, hPage, kWelcomeFolder,
//       [&] { EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kVendorKey)); });
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "tests/support/InstallerProcess.h"

namespace harness {

struct CPageInput
{
    const char* pszName;
    bool bFocusField;  // the page's edit field gets the focus first
    bool (*Post)(HWND hPage, HWND hField);
};

// The table; the first input, "Esc where the focus stands", meets the focus where the page or
// the test before it put it.
extern const CPageInput kKeysAndCloseRequests[];
extern const size_t kKeysAndCloseRequestCount;

// What a user could see of a page and its process, as text for a readable comparison: the page's
// caption, visibility, state and place, the process's visible top-level windows, and every
// control with its identifier, class, text, state and visibility.
std::string DescribePage(HWND hPage, DWORD dwProcessId);

// Posts every input of the table to hPage in turn (nEditField focused first where the input
// says) and expects each to leave the run going, the page handling messages and everything
// DescribePage shows as it was; expectAfterEach adds the page's own checks after each input.
void ExpectKeysAndCloseRequestsChangeNothing(
    const CInstallerProcess& installer, HWND hPage, int nEditField,
    const std::function<void()>& expectAfterEach = std::function<void()>());

}  // namespace harness
