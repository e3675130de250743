// Stand-in of the main program "KAVRINTO.exe": shows its name and version and the installation
// mode that the installer stored for it, and ends with 1 for a developer installation, 0 for a
// service-centre installation and 2 when the mode is unknown.
#include <windows.h>

#include "payload/standins/StandinCommon.h"
#include "payload/standins/StandinResource.h"

enum InstallMode
{
    kServiceCentreMode = 0,
    kDeveloperMode = 1,
    kUnknownMode = 2
};

// The mode from the REG_SZ value "USB Downloader" of HKCU\Software\Velmora\KAVRINTO: "1"
// developer, "0" service centre; anything else, another type or no value is unknown.
static InstallMode ReadInstallMode()
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\KAVRINTO", 0, KEY_QUERY_VALUE,
                        &hKey) != ERROR_SUCCESS)
        return kUnknownMode;
    char szValue[8];
    DWORD dwType = REG_NONE;
    DWORD nSize = sizeof(szValue) - 1;
    LONG nResult =
        ::RegQueryValueExA(hKey, "USB Downloader", NULL, &dwType, (BYTE*)szValue, &nSize);
    ::RegCloseKey(hKey);
    if (nResult != ERROR_SUCCESS || dwType != REG_SZ)
        return kUnknownMode;
    // The stored bytes need not end with a terminator.
    szValue[nSize] = '\0';
    if (::lstrcmpA(szValue, "1") == 0)
        return kDeveloperMode;
    if (::lstrcmpA(szValue, "0") == 0)
        return kServiceCentreMode;
    return kUnknownMode;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    InstallMode mode = ReadInstallMode();
    const char* pszMode = "Installation mode: unknown";
    if (mode == kDeveloperMode)
        pszMode = "Installation mode: developer";
    else if (mode == kServiceCentreMode)
        pszMode = "Installation mode: service centre";

    CStandinDialogText texts[] = {
        {IDC_STANDIN_SUMMARY, "USB Downloader Ver 1.3"},
        {IDC_STANDIN_DETAILS, pszMode},
    };
    return RunStandin(hInstance, IDD_STANDIN, texts, 2, mode);
}
