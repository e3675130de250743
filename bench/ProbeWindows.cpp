#include "ProbeWindows.h"

namespace probe {

namespace {

struct CSearch
{
    DWORD dwProcessId;
    const CWindowMatch* pMatch;
    HWND hFound;
};

bool CaptionMatches(HWND hWnd, const CWindowMatch& match)
{
    if (match.pszCaption == NULL)
        return true;
    char szCaption[512];
    // For another process's window this reads the stored caption; no message is sent.
    int nLength = ::GetWindowTextA(hWnd, szCaption, sizeof(szCaption));
    int nWanted = ::lstrlenA(match.pszCaption);
    if (!match.bSuffix)
        return nLength == nWanted && ::lstrcmpA(szCaption, match.pszCaption) == 0;
    return nLength >= nWanted && ::lstrcmpA(szCaption + nLength - nWanted, match.pszCaption) == 0;
}

BOOL CALLBACK OnTopWindow(HWND hWnd, LPARAM lParam)
{
    CSearch* pSearch = reinterpret_cast<CSearch*>(lParam);
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId != pSearch->dwProcessId || !::IsWindowVisible(hWnd) ||
        !CaptionMatches(hWnd, *pSearch->pMatch))
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

}  // namespace

HWND FindVisibleWindow(DWORD dwProcessId, const CWindowMatch& match)
{
    CSearch search = {dwProcessId, &match, NULL};
    ::EnumWindows(OnTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

HWND WaitForWindow(HANDLE hProcess, DWORD dwProcessId, const CWindowMatch& match, DWORD timeoutMs)
{
    DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        HWND hWnd = FindVisibleWindow(dwProcessId, match);
        if (hWnd != NULL)
            return hWnd;
        if (::WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0 ||
            ::GetTickCount() - dwStart > timeoutMs)
            return NULL;
        ::Sleep(1);
    }
}

bool ClickButton(HWND hDialog, int nId)
{
    HWND hButton = ::GetDlgItem(hDialog, nId);
    return hButton != NULL && ::PostMessageA(hButton, BM_CLICK, 0, 0) != 0;
}

}  // namespace probe
