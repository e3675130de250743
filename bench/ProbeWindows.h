// Watching and driving the top-level windows of an installer process from the benchmark probe.
//
//   HWND hAny  = probe::WaitForWindow(pi.hProcess, pi.dwProcessId, probe::CWindowMatch(), 60000);
//   HWND hPage = probe::WaitForWindow(pi.hProcess, pi.dwProcessId,
//                                     probe::CWindowMatch("KAVRINTO - Password"), 60000);
//   probe::ClickButton(hPage, 1005);
//
// Captions are read as the system keeps them, without a message, so a busy installer never
// blocks the probe. Polling sleeps 1 ms between looks: fine enough for timing, light enough not
// to slow the installer down. Clicks are posted (BM_CLICK), never sent.
#pragma once

#include <windows.h>

namespace probe {

// Which visible top-level window to wait for: any window (no caption), a window whose caption
// is exactly pszCaption, or one whose caption ends in it (bSuffix).
struct CWindowMatch
{
    CWindowMatch() : pszCaption(NULL), bSuffix(false) {}
    explicit CWindowMatch(const char* pszText, bool bEndsWith = false)
        : pszCaption(pszText), bSuffix(bEndsWith)
    {}

    const char* pszCaption;
    bool bSuffix;
};

// The first visible top-level window of the process that matches; NULL if there is none.
HWND FindVisibleWindow(DWORD dwProcessId, const CWindowMatch& match);

// Polls until such a window exists. NULL when timeoutMs passed or the process ended first.
HWND WaitForWindow(HANDLE hProcess, DWORD dwProcessId, const CWindowMatch& match, DWORD timeoutMs);

// Posts BM_CLICK to the button nId of hDialog; false when the dialog has no such control.
bool ClickButton(HWND hDialog, int nId);

}  // namespace probe
