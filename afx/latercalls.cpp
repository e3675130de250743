#include "afxlatercalls.h"

#include <string.h>

namespace {

typedef HWND(WINAPI* PFN_GetAncestor)(HWND, UINT);
typedef HMONITOR(WINAPI* PFN_MonitorFromRect)(LPCRECT, DWORD);
typedef BOOL(WINAPI* PFN_GetMonitorInfoA)(HMONITOR, LPMONITORINFO);

FARPROC LookUpInSystem(const char* pszModule, const char* pszName)
{
    HMODULE hModule = ::GetModuleHandleA(pszModule);
    return hModule != NULL ? ::GetProcAddress(hModule, pszName) : NULL;
}

AFX_LATER_CALL_LOOKUP s_pfnLookup = LookUpInSystem;
// Changes with the lookup: a call looked up under an earlier one is looked up again.
UINT s_nLookupRound = 1;

// One later call, looked up once per round.
struct CLaterCall
{
    const char* pszModule;
    const char* pszName;
    FARPROC pfn;
    UINT nRound;

    FARPROC Address()
    {
        if (nRound != s_nLookupRound)
        {
            pfn = s_pfnLookup(pszModule, pszName);
            nRound = s_nLookupRound;
        }
        return pfn;
    }
};

CLaterCall s_getAncestor = {"user32.dll", "GetAncestor", NULL, 0};
CLaterCall s_monitorFromRect = {"user32.dll", "MonitorFromRect", NULL, 0};
CLaterCall s_getMonitorInfo = {"user32.dll", "GetMonitorInfoA", NULL, 0};

const char kLocalPrefix[] = "Local\\";

BOOL SystemHasObjectNamespaces()
{
    static int s_nHas = -1;
    if (s_nHas < 0)
    {
        // OSVERSIONINFOA, not the EX form, which Windows 95 and NT 4.0 before SP6 refuse.
        OSVERSIONINFOA version;
        memset(&version, 0, sizeof(version));
        version.dwOSVersionInfoSize = sizeof(version);
        s_nHas = ::GetVersionExA(&version) && AfxHasObjectNamespaces(version) ? 1 : 0;
    }
    return s_nHas;
}

}  // namespace

HWND AfxGetRootWindow(HWND hWnd)
{
    PFN_GetAncestor pfnGetAncestor = (PFN_GetAncestor)(void*)s_getAncestor.Address();
    if (pfnGetAncestor != NULL)
        return pfnGetAncestor(hWnd, GA_ROOT);
    if (!::IsWindow(hWnd))
        return NULL;
    while ((::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) != 0)
    {
        HWND hParent = ::GetParent(hWnd);
        if (hParent == NULL)
            break;
        hWnd = hParent;
    }
    return hWnd;
}

BOOL AfxGetWorkAreaNear(const RECT& rect, RECT* pWork)
{
    PFN_MonitorFromRect pfnMonitorFromRect =
        (PFN_MonitorFromRect)(void*)s_monitorFromRect.Address();
    PFN_GetMonitorInfoA pfnGetMonitorInfo = (PFN_GetMonitorInfoA)(void*)s_getMonitorInfo.Address();
    if (pfnMonitorFromRect == NULL || pfnGetMonitorInfo == NULL)
        return ::SystemParametersInfoA(SPI_GETWORKAREA, 0, pWork, 0);
    MONITORINFO monitor;
    monitor.cbSize = sizeof(monitor);
    if (!pfnGetMonitorInfo(pfnMonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor))
        return FALSE;
    *pWork = monitor.rcWork;
    return TRUE;
}

BOOL AfxHasObjectNamespaces(const OSVERSIONINFOA& version)
{
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5;
}

const char* AfxSessionObjectName(const char* pszLocalName)
{
    const size_t cchPrefix = sizeof(kLocalPrefix) - 1;
    if (SystemHasObjectNamespaces() || strncmp(pszLocalName, kLocalPrefix, cchPrefix) != 0)
        return pszLocalName;
    return pszLocalName + cchPrefix;
}

void AfxSetLaterCallLookup(AFX_LATER_CALL_LOOKUP pfnLookup)
{
    s_pfnLookup = pfnLookup != NULL ? pfnLookup : LookUpInSystem;
    ++s_nLookupRound;
}
