#include "app/SafeDllLoading.h"

#include <windows.h>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

typedef BOOL(WINAPI* PFN_SetDefaultDllDirectories)(DWORD);
typedef BOOL(WINAPI* PFN_SetDllDirectoryA)(LPCSTR);

static BOOL IsWindowsVista()
{
    OSVERSIONINFOA info;
    info.dwOSVersionInfoSize = sizeof(info);
    return ::GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           info.dwMajorVersion == 6 && info.dwMinorVersion == 0;
}

void RestrictDllSearchPath()
{
    HMODULE hKernel = ::GetModuleHandleA("kernel32.dll");
    if (hKernel == NULL)
        return;

    PFN_SetDefaultDllDirectories pfnSetDefault =
        (PFN_SetDefaultDllDirectories)(void*)::GetProcAddress(hKernel, "SetDefaultDllDirectories");
    if (pfnSetDefault != NULL && !IsWindowsVista() && pfnSetDefault(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return;

    PFN_SetDllDirectoryA pfnSetDllDirectory =
        (PFN_SetDllDirectoryA)(void*)::GetProcAddress(hKernel, "SetDllDirectoryA");
    if (pfnSetDllDirectory != NULL)
        pfnSetDllDirectory("");
}
