// The welcome page's folder browser: the shell's browser over My Computer with the page's title,
// caption, flags and place, and the warning for a typed folder that does not exist.
#pragma once

#include <windows.h>

// Runs the shell's folder browser over My Computer. pszPath is a MAX_PATH buffer: it receives the
// chosen folder, stays empty for an item without a file-system path or with one that does not
// fit, and unchanged on cancel. *phBrowser, unless phBrowser is NULL, receives the browser's
// window once it has come, while it is open.
// Nonzero when the user chose an item. COM is initialised for the browser, in a single-threaded
// apartment, and uninitialised after it: the caller's COM state is the same afterwards. The
// calling thread is not in the multithreaded apartment, where the browser fails.
int BrowseInstallFolder(HWND hwndOwner, char* pszPath, HWND* phBrowser = NULL);

// The browser's callback. lpData: NULL, or where the browser's window is put when it has come.
int CALLBACK BrowseFolderCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
