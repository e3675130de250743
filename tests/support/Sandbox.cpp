#include "tests/support/Sandbox.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <stdlib.h>

#include "tests/support/Wait.h"

namespace harness {

const char kInstallerCopyFolder[] = "C:\\setup-under-test";
const char kWorkingFolder[] = "C:\\setup-cwd";
const char kScratchFolder[] = "C:\\harness-scratch";
const char kSettingsKey[] = "Software\\Velmora\\KAVRINTO";
const char kVendorKey[] = "Software\\Velmora";

static const char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

static bool StartsWithNoCase(const std::string& text, const std::string& head)
{
    return text.size() >= head.size() &&
           ::lstrcmpiA(text.substr(0, head.size()).c_str(), head.c_str()) == 0;
}

static bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           ::lstrcmpiA(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

static std::string ProcessImagePath(DWORD dwProcessId)
{
    HANDLE hProcess =
        ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwProcessId);
    if (hProcess == NULL)
        return std::string();
    char szPath[MAX_PATH] = "";
    DWORD cch = ::GetModuleFileNameExA(hProcess, NULL, szPath, sizeof(szPath));
    ::CloseHandle(hProcess);
    return std::string(szPath, cch);
}

// A process of the harness: the installer copy, or a driver setup program that it ran.
static bool IsHarnessProcess(const std::string& imagePath)
{
    return StartsWithNoCase(imagePath, std::string(kInstallerCopyFolder) + "\\") ||
           EndsWithNoCase(imagePath, "\\Driver\\Setup.exe");
}

void EndHarnessProcesses()
{
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return;
    std::vector<HANDLE> ended;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = ::Process32First(hSnapshot, &entry); bMore;
         bMore = ::Process32Next(hSnapshot, &entry))
    {
        if (entry.th32ProcessID == ::GetCurrentProcessId() ||
            !IsHarnessProcess(ProcessImagePath(entry.th32ProcessID)))
            continue;
        HANDLE hProcess = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                        entry.th32ProcessID);
        if (hProcess == NULL)
            continue;
        ::TerminateProcess(hProcess, 1);
        ended.push_back(hProcess);
    }
    ::CloseHandle(hSnapshot);
    for (size_t i = 0; i < ended.size(); ++i)
    {
        ::WaitForSingleObject(ended[i], kExitWaitMs);
        ::CloseHandle(ended[i]);
    }
}

bool RemovePath(const std::string& path)
{
    DWORD dwAttributes = ::GetFileAttributesA(path.c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (dwAttributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesA(path.c_str(), dwAttributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return ::DeleteFileA(path.c_str()) != 0;

    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA((path + "\\*").c_str(), &found);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::string name = found.cFileName;
            if (name != "." && name != "..")
                RemovePath(path + "\\" + name);
        } while (::FindNextFileA(hFind, &found));
        ::FindClose(hFind);
    }
    return ::RemoveDirectoryA(path.c_str()) != 0 ||
           ::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// Removes everything inside folder, keeping the folder itself.
static bool EmptyFolder(const std::string& folder)
{
    bool bAllGone = true;
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return true;
    do
    {
        std::string name = found.cFileName;
        if (name != "." && name != "..")
            bAllGone = RemovePath(folder + "\\" + name) && bAllGone;
    } while (::FindNextFileA(hFind, &found));
    ::FindClose(hFind);
    return bAllGone;
}

bool DeleteRegistryTree(HKEY hRoot, const std::string& subKey)
{
    HKEY hKey;
    if (::RegOpenKeyExA(hRoot, subKey.c_str(), 0, KEY_READ | KEY_WRITE, &hKey) != ERROR_SUCCESS)
        return !RegKeyExists(hRoot, subKey);
    std::vector<std::string> children;
    char szName[256];
    for (DWORD i = 0;; ++i)
    {
        DWORD cchName = sizeof(szName);
        if (::RegEnumKeyExA(hKey, i, szName, &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        children.push_back(std::string(szName, cchName));
    }
    ::RegCloseKey(hKey);
    for (size_t i = 0; i < children.size(); ++i)
        DeleteRegistryTree(hRoot, subKey + "\\" + children[i]);
    ::RegDeleteKeyA(hRoot, subKey.c_str());
    return !RegKeyExists(hRoot, subKey);
}

bool ResetSandbox(const std::vector<std::string>& extraPaths)
{
    EndHarnessProcesses();
    bool bClean = DeleteRegistryTree(HKEY_CURRENT_USER, kVendorKey);

    std::vector<std::string> paths(extraPaths);
    paths.push_back("C:\\KAVRINTO");
    paths.push_back("C:\\Driver");
    if (!DesktopFolder().empty())
        paths.push_back(DesktopShortcutPath());
    for (size_t i = 0; i < paths.size(); ++i)
        bClean = RemovePath(paths[i]) && bClean;

    // D: is the sandbox's own folder; reach it by its Unix path so that nothing else is touched.
    std::string sandbox = GetEnv("KAVRINTO_SANDBOX");
    if (!sandbox.empty())
        bClean = EmptyFolder(UnixPathToWindows(sandbox + "/d-drive")) && bClean;

    const char* aFreshFolders[] = {kWorkingFolder, kScratchFolder};
    for (size_t i = 0; i < sizeof(aFreshFolders) / sizeof(aFreshFolders[0]); ++i)
    {
        bClean = RemovePath(aFreshFolders[i]) && bClean;
        bClean = MakeFolders(aFreshFolders[i]) && bClean;
    }
    return bClean;
}

std::string CRegValue::Text() const
{
    std::string text = strData;
    while (!text.empty() && text[text.size() - 1] == '\0')
        text.erase(text.size() - 1);
    return text;
}

CRegValue ReadRegValue(HKEY hRoot, const std::string& subKey, const std::string& valueName)
{
    CRegValue value;
    value.bExists = false;
    value.dwType = REG_NONE;
    HKEY hKey;
    if (::RegOpenKeyExA(hRoot, subKey.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return value;
    DWORD cbData = 0;
    if (::RegQueryValueExA(hKey, valueName.c_str(), NULL, &value.dwType, NULL, &cbData) ==
        ERROR_SUCCESS)
    {
        std::vector<BYTE> data(cbData + 1);
        if (::RegQueryValueExA(hKey, valueName.c_str(), NULL, &value.dwType, &data[0],
                               &cbData) == ERROR_SUCCESS)
        {
            value.bExists = true;
            value.strData.assign((const char*)&data[0], cbData);
        }
    }
    ::RegCloseKey(hKey);
    return value;
}

CRegValue ReadSetting(const std::string& valueName)
{
    return ReadRegValue(HKEY_CURRENT_USER, kSettingsKey, valueName);
}

bool RegKeyExists(HKEY hRoot, const std::string& subKey)
{
    HKEY hKey;
    if (::RegOpenKeyExA(hRoot, subKey.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(hKey);
    return true;
}

std::string StoredKeyName(HKEY hRoot, const std::string& parentKey, const std::string& name)
{
    HKEY hKey;
    if (::RegOpenKeyExA(hRoot, parentKey.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &hKey) !=
        ERROR_SUCCESS)
        return std::string();
    std::string stored;
    char szName[256];
    for (DWORD i = 0;; ++i)
    {
        DWORD cchName = sizeof(szName);
        if (::RegEnumKeyExA(hKey, i, szName, &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        if (::lstrcmpiA(szName, name.c_str()) == 0)
        {
            stored.assign(szName, cchName);
            break;
        }
    }
    ::RegCloseKey(hKey);
    return stored;
}

bool PathExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path)
{
    DWORD dwAttributes = ::GetFileAttributesA(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

bool ReadFileBytes(const std::string& path, std::string* pBytes)
{
    pBytes->clear();
    HANDLE hFile = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    bool bOk = true;
    char buffer[65536];
    for (;;)
    {
        DWORD cbRead = 0;
        if (!::ReadFile(hFile, buffer, sizeof(buffer), &cbRead, NULL))
        {
            bOk = false;
            break;
        }
        if (cbRead == 0)
            break;
        pBytes->append(buffer, cbRead);
    }
    ::CloseHandle(hFile);
    return bOk;
}

bool FilesEqual(const std::string& pathA, const std::string& pathB)
{
    std::string a, b;
    return ReadFileBytes(pathA, &a) && ReadFileBytes(pathB, &b) && a == b;
}

bool MakeFolders(const std::string& path)
{
    if (IsFolder(path))
        return true;
    size_t cut = path.find_last_of('\\');
    if (cut != std::string::npos && cut > 0 && path[cut - 1] != ':' && path[cut - 1] != '\\')
        MakeFolders(path.substr(0, cut));
    return ::CreateDirectoryA(path.c_str(), NULL) != 0 || IsFolder(path);
}

std::string DesktopFolder()
{
    CRegValue desktop = ReadRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop");
    std::string folder = desktop.Text();
    while (!folder.empty() && folder[folder.size() - 1] == '\\')
        folder.erase(folder.size() - 1);
    return folder;
}

std::string DesktopShortcutPath()
{
    return DesktopFolder() + "\\KAVRINTO.LNK";
}

std::string UnixPathToWindows(const std::string& unixPath)
{
    std::string path = "\\\\?\\unix" + unixPath;
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == '/')
            path[i] = '\\';
    return path;
}

std::string GetEnv(const char* pszName)
{
    char szValue[4096];
    DWORD cch = ::GetEnvironmentVariableA(pszName, szValue, sizeof(szValue));
    if (cch == 0 || cch >= sizeof(szValue))
        return std::string();
    return std::string(szValue, cch);
}

}  // namespace harness
