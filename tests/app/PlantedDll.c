// The planted DLL: on every attach to a process it creates the file
// C:\harness-scratch\<its own file name>.<process id>.loaded, so that the tests see which process
// loaded it under which name. It imports nothing but kernel32 and the C runtime of the system.
#include <windows.h>

// The harness's scratch folder, emptied by every reset of the sandbox.
static const char kMarkerFolder[] = "C:\\harness-scratch\\";

// Appends the decimal digits of value at pszEnd; returns the new end.
static char* AppendNumber(char* pszEnd, DWORD dwValue)
{
    char szDigits[10];
    int cDigits = 0;
    do
    {
        szDigits[cDigits++] = (char)('0' + dwValue % 10);
        dwValue /= 10;
    } while (dwValue != 0);
    while (cDigits > 0)
        *pszEnd++ = szDigits[--cDigits];
    return pszEnd;
}

static void CreateLoadMarker(HINSTANCE hInstance)
{
    char szModule[MAX_PATH];
    DWORD cchModule = GetModuleFileNameA(hInstance, szModule, sizeof(szModule));
    if (cchModule == 0 || cchModule >= sizeof(szModule))
        return;
    const char* pszName = szModule;
    for (const char* p = szModule; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/')
            pszName = p + 1;

    // Folder, name, '.', up to 10 digits, ".loaded" and the terminator.
    char szMarker[sizeof(kMarkerFolder) + MAX_PATH + 20];
    lstrcpyA(szMarker, kMarkerFolder);
    lstrcatA(szMarker, pszName);
    char* pszEnd = szMarker + lstrlenA(szMarker);
    *pszEnd++ = '.';
    pszEnd = AppendNumber(pszEnd, GetCurrentProcessId());
    lstrcpyA(pszEnd, ".loaded");

    HANDLE hFile =
        CreateFileA(szMarker, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile != INVALID_HANDLE_VALUE)
        CloseHandle(hFile);
}

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved)
{
    (void)pReserved;
    if (dwReason == DLL_PROCESS_ATTACH)
        CreateLoadMarker(hInstance);
    return TRUE;
}
