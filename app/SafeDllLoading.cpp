#include "app/SafeDllLoading.h"

#include "afx/afxlatercalls.h"

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

static BOOL IsWindowsVista(const OSVERSIONINFOA& system)
{
    return system.dwPlatformId == VER_PLATFORM_WIN32_NT && system.dwMajorVersion == 6 &&
           system.dwMinorVersion == 0;
}

void RestrictDllSearchPathOn(const OSVERSIONINFOA& system)
{
    if (!IsWindowsVista(system) && AfxSetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return;
    AfxSetDllDirectory("");
}

void RestrictDllSearchPath()
{
    RestrictDllSearchPathOn(AfxGetSystemVersion());
}
