// A message box as its user sees it: owner, caption, text, buttons and icon, read from any process
// of the sandbox, the one that shows it included (from another thread).
//
//   HWND hBox = harness::WaitForMessageBoxOwnedBy(hPage);
//   harness::CMessageBoxView box = harness::ReadMessageBox(hBox);
//   EXPECT_EQ(box.texts, std::vector<std::string>(1, "Passwd is not correct.. ..."));
//   EXPECT_EQ(box.buttons, std::vector<int>(1, IDOK));
//   EXPECT_FALSE(box.bShowsIcon);
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/Wait.h"

namespace harness {

struct CMessageBoxView
{
    HWND hOwner;
    std::string caption;
    std::vector<std::string> texts;  // the non-empty texts of its visible static controls
    std::vector<int> buttons;        // the identifiers of its visible buttons, in window order
    bool bShowsIcon;                 // a visible icon control holds an icon
};

// Reads the box; a control that does not answer is recorded as a test failure.
CMessageBoxView ReadMessageBox(HWND hBox);

// Waits for a visible dialog-class window owned by hOwner; NULL on timeout.
HWND WaitForMessageBoxOwnedBy(HWND hOwner, DWORD timeoutMs = kWaitMs);

}  // namespace harness
