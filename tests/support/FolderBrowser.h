// The shell's folder browser that the welcome page's "Browse" opens, driven from another process.
//
//   HWND hBrowser = harness::WaitForVisibleWindow(pid, harness::kFolderBrowserCaption);
//   if (!harness::PickFolderInBrowser(hBrowser, "D:\\Tools")) ...   // then press IDOK
//   if (!harness::EndBrowsing(hBrowser, "D:\\Tools")) ...           // picks it and presses OK
//   harness::EndBrowsing(hBrowser, NULL);                             // presses Cancel
//
// Picking works through the browser's tree, as a user clicks: Wine's browser takes the tree's
// selection on OK and passes over text typed into its edit box.
#pragma once

#include <windows.h>

#include <string>

namespace harness {

// "폴더 선택" (folder selection) in code page 949: the browser's caption.
extern const char kFolderBrowserCaption[];

// Walks the browser's tree from its root (My Computer) down to folder, an absolute path such as
// "D:\\Tools" whose every part exists, and leaves the last part selected with OK enabled. The
// browser's edit box shows the selected item's name, which is how each item is recognised.
// False when an item is not found or the browser does not answer.
bool PickFolderInBrowser(HWND hBrowser, const std::string& folder);

// Ends the browser as a user does: pszFolder NULL presses Cancel; otherwise the folder is picked
// (PickFolderInBrowser; "" leaves My Computer itself selected) and OK is pressed. False when the
// folder cannot be picked or a button cannot be pressed.
bool EndBrowsing(HWND hBrowser, const char* pszFolder);

}  // namespace harness
