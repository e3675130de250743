#include "afxlatercalls.h"

#include <string.h>

namespace {

typedef HWND(WINAPI* PFN_GetAncestor)(HWND, UINT);
typedef HMONITOR(WINAPI* PFN_MonitorFromRect)(LPCRECT, DWORD);
typedef BOOL(WINAPI* PFN_GetMonitorInfoA)(HMONITOR, LPMONITORINFO);
typedef BOOL(WINAPI* PFN_SetDefaultDllDirectories)(DWORD);
typedef BOOL(WINAPI* PFN_SetDllDirectoryA)(LPCSTR);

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
CLaterCall s_setDefaultDllDirectories = {"kernel32.dll", "SetDefaultDllDirectories", NULL, 0};
CLaterCall s_setDllDirectory = {"kernel32.dll", "SetDllDirectoryA", NULL, 0};

const char kLocalPrefix[] = "Local\\";

}  // namespace

const OSVERSIONINFOA& AfxGetSystemVersion()
{
    static OSVERSIONINFOA s_version;
    if (s_version.dwOSVersionInfoSize == 0)
    {
        s_version.dwOSVersionInfoSize = sizeof(s_version);
        if (!::GetVersionExA(&s_version))
        {
            memset(&s_version, 0, sizeof(s_version));
            s_version.dwOSVersionInfoSize = sizeof(s_version);
        }
    }
    return s_version;
}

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
    if (AfxHasObjectNamespaces(AfxGetSystemVersion()) ||
        strncmp(pszLocalName, kLocalPrefix, cchPrefix) != 0)
        return pszLocalName;
    return pszLocalName + cchPrefix;
}

BOOL AfxSetDefaultDllDirectories(DWORD dwDirectoryFlags)
{
    PFN_SetDefaultDllDirectories pfnSetDefault =
        (PFN_SetDefaultDllDirectories)(void*)s_setDefaultDllDirectories.Address();
    return pfnSetDefault != NULL && pfnSetDefault(dwDirectoryFlags);
}

BOOL AfxSetDllDirectory(const char* pszPath)
{
    PFN_SetDllDirectoryA pfnSetDllDirectory =
        (PFN_SetDllDirectoryA)(void*)s_setDllDirectory.Address();
    return pfnSetDllDirectory != NULL && pfnSetDllDirectory(pszPath);
}

void AfxSetLaterCallLookup(AFX_LATER_CALL_LOOKUP pfnLookup)
{
    s_pfnLookup = pfnLookup != NULL ? pfnLookup : LookUpInSystem;
    ++s_nLookupRound;
}
