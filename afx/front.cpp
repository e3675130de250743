#include "afxfront.h"

namespace {

struct CWindowSearch
{
    DWORD dwProcessId;
    HWND hFound;
};

// Top-level windows come in z-order, frontmost first: the first visible one of the process is
// the one its user had in front last.
BOOL CALLBACK FindFrontmostWindow(HWND hWnd, LPARAM lParam)
{
    CWindowSearch* pSearch = reinterpret_cast<CWindowSearch*>(lParam);
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId != pSearch->dwProcessId || !::IsWindowVisible(hWnd))
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

}  // namespace

HWND AfxFrontmostWindowOf(DWORD dwProcessId)
{
    CWindowSearch search = {dwProcessId, NULL};
    if (dwProcessId != 0)
        ::EnumWindows(FindFrontmostWindow, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

void AfxBringWindowToFront(HWND hWnd)
{
    if (::IsIconic(hWnd))
        ::ShowWindowAsync(hWnd, SW_RESTORE);
    ::SetForegroundWindow(hWnd);
}

BOOL AfxBringProcessToFront(DWORD dwProcessId)
{
    HWND hWnd = AfxFrontmostWindowOf(dwProcessId);
    if (hWnd == NULL)
        return FALSE;
    AfxBringWindowToFront(hWnd);
    return TRUE;
}
