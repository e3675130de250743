#include "InstallState.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

namespace probe {

namespace {

const char kInstallFolder[] = "C:\\KAVRINTO";
const char kDriverFolder[] = "C:\\KAVRINTO\\Driver";
const char kMainProgram[] = "KAVRINTO.exe";
const char kSettingsKey[] = "Software\\Velmora\\KAVRINTO";
const char kVendorKey[] = "Software\\Velmora";
const char kShortcutName[] = "\\KAVRINTO.LNK";

bool Exists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ShortcutPath()
{
    char szDesktop[MAX_PATH];
    if (FAILED(::SHGetFolderPathA(NULL, CSIDL_DESKTOPDIRECTORY, NULL, 0, szDesktop)))
        return std::string();
    return std::string(szDesktop) + kShortcutName;
}

// Deletes a folder with everything in it.
void DeleteTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(path);
            else
            {
                ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileA(path.c_str());
            }
        } while (::FindNextFileA(hFind, &found));
        ::FindClose(hFind);
    }
    ::RemoveDirectoryA(folder.c_str());
}

bool ReadWholeFile(const std::string& path, std::vector<char>* pContent)
{
    HANDLE hFile =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD nSize = ::GetFileSize(hFile, NULL);
    pContent->assign(nSize, '\0');
    DWORD nRead = 0;
    bool bRead =
        nSize == 0 || (::ReadFile(hFile, &(*pContent)[0], nSize, &nRead, NULL) && nRead == nSize);
    ::CloseHandle(hFile);
    return bRead;
}

bool CheckFile(const std::string& payloadPath, const std::string& installedPath,
               std::string* pProblem)
{
    std::vector<char> expected;
    std::vector<char> installed;
    if (!ReadWholeFile(payloadPath, &expected))
    {
        *pProblem = "cannot read " + payloadPath;
        return false;
    }
    if (!ReadWholeFile(installedPath, &installed))
    {
        *pProblem = installedPath + " is missing";
        return false;
    }
    if (installed != expected)
    {
        *pProblem = installedPath + " differs from the payload file";
        return false;
    }
    return true;
}

bool CheckSetting(HKEY hKey, const char* pszName, const char* pszExpected, std::string* pProblem)
{
    char szValue[MAX_PATH];
    DWORD nSize = sizeof(szValue);
    DWORD dwType = 0;
    LONG nStatus =
        ::RegQueryValueExA(hKey, pszName, NULL, &dwType, reinterpret_cast<BYTE*>(szValue), &nSize);
    // A REG_SZ value of the expected text with its terminator.
    if (nStatus != ERROR_SUCCESS || dwType != REG_SZ || nSize != (DWORD)lstrlenA(pszExpected) + 1 ||
        lstrcmpA(szValue, pszExpected) != 0)
    {
        *pProblem = std::string("setting \"") + pszName + "\" is not \"" + pszExpected + "\"";
        return false;
    }
    return true;
}

}  // namespace

bool ClearInstallation(std::string* pProblem)
{
    DeleteTree(kInstallFolder);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
    // Removed only when it holds no other key.
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kVendorKey);
    std::string shortcut = ShortcutPath();
    if (!shortcut.empty())
        ::DeleteFileA(shortcut.c_str());

    HKEY hKey = NULL;
    if (Exists(kInstallFolder))
        *pProblem = std::string(kInstallFolder) + " cannot be removed";
    else if (!shortcut.empty() && Exists(shortcut))
        *pProblem = shortcut + " cannot be removed";
    else if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &hKey) == ERROR_SUCCESS)
    {
        ::RegCloseKey(hKey);
        *pProblem = std::string("HKCU\\") + kSettingsKey + " cannot be removed";
    }
    else
        return true;
    return false;
}

bool CheckInstallation(const char* pszPayloadFolder, std::string* pProblem)
{
    std::string payloadFolder = pszPayloadFolder;
    int nFiles = 0;
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA((payloadFolder + "\\*").c_str(), &found);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        bool bOk = true;
        do
        {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            std::string name = found.cFileName;
            const char* pszFolder =
                lstrcmpiA(name.c_str(), kMainProgram) == 0 ? kInstallFolder : kDriverFolder;
            bOk = CheckFile(payloadFolder + "\\" + name, std::string(pszFolder) + "\\" + name,
                            pProblem);
            ++nFiles;
        } while (bOk && ::FindNextFileA(hFind, &found));
        ::FindClose(hFind);
        if (!bOk)
            return false;
    }
    if (nFiles != 22)
    {
        *pProblem = payloadFolder + " does not hold the 22 payload files";
        return false;
    }

    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
    {
        *pProblem = std::string("HKCU\\") + kSettingsKey + " is missing";
        return false;
    }
    bool bSettings = CheckSetting(hKey, "FilePath", kInstallFolder, pProblem) &&
                     CheckSetting(hKey, "USB Downloader", "0", pProblem);
    ::RegCloseKey(hKey);
    if (!bSettings)
        return false;

    std::string shortcut = ShortcutPath();
    if (shortcut.empty() || !Exists(shortcut))
    {
        *pProblem = "the desktop shortcut KAVRINTO.LNK is missing";
        return false;
    }
    return true;
}

}  // namespace probe
