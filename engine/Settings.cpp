#include "engine/Settings.h"

#include <string.h>

#include "engine/MainProgram.h"
#include "engine/PathLimits.h"
#include "engine/ScopedHandle.h"

const char kSettingsKey[] = "Software\\Velmora\\KAVRINTO";
const char kSettingsKeyForFilePath[] = "Software\\Velmora\\Kavrinto";
const char kFilePathValue[] = "FilePath";
const char kModeValue[] = "USB Downloader";

static const char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
static const char kDesktopValue[] = "Desktop";

// The longest file name that callers append to the desktop folder: the shortcut's.
static const size_t kDesktopFileNameRoom = sizeof(kShortcutName) - 1;

// Registry data read into pBuffer (cbData bytes of cbBuffer) made into a terminated string in
// place. FALSE when the data fills the buffer and has no terminator: that text does not fit.
static BOOL TerminateRegistryText(char* pBuffer, DWORD cbData, DWORD cbBuffer)
{
    if (cbData > 0 && pBuffer[cbData - 1] == '\0')
        return TRUE;
    if (cbData >= cbBuffer)
        return FALSE;
    pBuffer[cbData] = '\0';
    return TRUE;
}

int WriteSetting(HKEY hRoot, const char* pszSubKey, const char* pszValueName, const char* pszData)
{
    CAutoRegKey key;
    if (::RegCreateKeyExA(hRoot, pszSubKey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE, NULL,
                          &key.m_hKey, NULL) != ERROR_SUCCESS)
        return 0;
    LONG lResult = ::RegSetValueExA(key.m_hKey, pszValueName, 0, REG_SZ, (const BYTE*)pszData,
                                    (DWORD)strlen(pszData) + 1);
    return lResult == ERROR_SUCCESS ? 1 : 0;
}

BOOL GetDesktopFolder(char* pszOut)
{
    pszOut[0] = '\0';
    CAutoRegKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_QUERY_VALUE, &key.m_hKey) !=
        ERROR_SUCCESS)
        return FALSE;

    char szFolder[MAX_PATH];
    DWORD cbData = sizeof(szFolder);
    DWORD dwType = 0;
    if (::RegQueryValueExA(key.m_hKey, kDesktopValue, NULL, &dwType, (BYTE*)szFolder, &cbData) !=
            ERROR_SUCCESS ||
        !TerminateRegistryText(szFolder, cbData, sizeof(szFolder)))
        return FALSE;

    // The folder, a backslash and the file name must fit MAX_PATH with the terminator.
    size_t nLength = strlen(szFolder);
    if (nLength == 0 || !FitsMaxPath(nLength + 1 + kDesktopFileNameRoom))
        return FALSE;
    ::lstrcpyA(pszOut, szFolder);
    ::lstrcatA(pszOut, "\\");
    return TRUE;
}
