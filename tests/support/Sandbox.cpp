/*
 * Brings the test machine back to a known start and finds the settings and desktop shortcut that
 * the installer leaves. ResetSandbox first ends leftover processes, then deletes the registry
 * tree, the installed folders and the shortcut, empties the D: folder and makes the working
 * folders anew. It carries on after a failure and reports it in its result, so one stubborn path
 * does not keep the rest from being cleaned.
 */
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

// Compares with lstrcmpiA, since Windows paths ignore letter case.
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

// Gives an empty path when the process cannot be opened. That matches neither pattern of
// IsHarnessProcess, so such a process is left running.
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
    // The added backslash keeps a sibling such as C:\setup-under-test2 from matching.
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
    // Process32First fails unless dwSize is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = ::Process32First(hSnapshot, &entry); bMore;
         bMore = ::Process32Next(hSnapshot, &entry))
    {
        if (entry.th32ProcessID == ::GetCurrentProcessId() ||
            !IsHarnessProcess(ProcessImagePath(entry.th32ProcessID)))
            continue;
        // SYNCHRONIZE is what allows the wait on this handle further down.
        HANDLE hProcess =
            ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (hProcess == NULL)
            continue;
        ::TerminateProcess(hProcess, 1);
        // TerminateProcess returns before the process is gone. The handles are kept and waited on
        // after the loop, so that all are told to end before the first wait.
        ended.push_back(hProcess);
    }
    ::CloseHandle(hSnapshot);
    for (size_t i = 0; i < ended.size(); ++i)
    {
        ::WaitForSingleObject(ended[i], kExitWaitMs);
        ::CloseHandle(ended[i]);
    }
}

// Removes everything inside folder, keeping the folder itself.
static bool EmptyFolder(const std::string& folder)
{
    bool bAllGone = true;
    std::vector<std::string> entries = FolderEntries(folder);
    // RemovePath stands before the flag: the other way round, && would skip the remaining entries
    // after one failure.
    for (size_t i = 0; i < entries.size(); ++i)
        bAllGone = RemovePath(folder + "\\" + entries[i]) && bAllGone;
    return bAllGone;
}

bool ResetSandbox(const std::vector<std::string>& extraPaths)
{
    // Comes first because Windows does not delete the image of a running program or a folder that
    // is a process's current directory.
    EndHarnessProcesses();
    bool bClean = DeleteRegistryTree(HKEY_CURRENT_USER, kVendorKey);

    std::vector<std::string> paths(extraPaths);
    paths.push_back("C:\\KAVRINTO");
    paths.push_back("C:\\Driver");
    // With an unknown desktop the path would shrink to "\KAVRINTO.LNK", a file in the root of the
    // current drive.
    if (!DesktopFolder().empty())
        paths.push_back(DesktopShortcutPath());
    for (size_t i = 0; i < paths.size(); ++i)
        bClean = RemovePath(paths[i]) && bClean;

    // D: is the sandbox's own folder; reach it by its Unix path so that nothing else is touched.
    std::string sandbox = GetEnv("KAVRINTO_SANDBOX");
    // Without the variable, D: is left as it is and the result does not show it.
    if (!sandbox.empty())
        bClean = EmptyFolder(UnixPathToWindows(sandbox + "/d-drive")) && bClean;

    const char* aFreshFolders[] = {kWorkingFolder, kScratchFolder};
    for (size_t i = 0; i < sizeof(aFreshFolders) / sizeof(aFreshFolders[0]); ++i)
    {
        // Removing and creating again empties the folder and also covers one that did not exist.
        bClean = RemovePath(aFreshFolders[i]) && bClean;
        bClean = MakeFolders(aFreshFolders[i]) && bClean;
    }
    return bClean;
}

CRegValue ReadSetting(const std::string& valueName)
{
    return ReadRegValue(HKEY_CURRENT_USER, kSettingsKey, valueName);
}

std::string DesktopFolder()
{
    CRegValue desktop = ReadRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop");
    std::string folder = desktop.Text();
    // Callers append a backslash of their own, so "C:\Desktop\" becomes "C:\Desktop". A missing
    // value gives empty text, which ends the loop at once.
    while (!folder.empty() && folder[folder.size() - 1] == '\\')
        folder.erase(folder.size() - 1);
    return folder;
}

std::string DesktopShortcutPath()
{
    return DesktopFolder() + "\\KAVRINTO.LNK";
}

}  // namespace harness
