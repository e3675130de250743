// afxfront.h - a window of another process brought to the front for the user: the running
// installer's page for a second start of it, the driver setup program the installer waits for.
//
//   HWND hWindow = AfxFrontmostWindowOf(dwProcessId);  // NULL while the process shows none
//   if (hWindow != NULL)
//       AfxBringWindowToFront(hWindow);
//   AfxBringProcessToFront(dwProcessId);               // the two in one
//
// Windows lets a process move the foreground only while the user is with it (SetForegroundWindow's
// rules: it is the foreground process, or the foreground process started it, among others); each
// caller does so right after the user's own click or start. Wine lets any process take it.
#pragma once

#include <windows.h>

// The frontmost visible top-level window of the process dwProcessId, the one its user had in
// front last; NULL when it shows none, and for the id 0.
HWND AfxFrontmostWindowOf(DWORD dwProcessId);

// Restores hWnd when it is minimised (without waiting for its thread, which may be busy) and
// makes it the foreground window.
void AfxBringWindowToFront(HWND hWnd);

// Brings the frontmost visible top-level window of the process dwProcessId to the front. FALSE
// when the process shows none.
BOOL AfxBringProcessToFront(DWORD dwProcessId);
