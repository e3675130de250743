// The sandboxed prefix as the tests see it: a clean start, and the registry and files that the
// installer leaves behind.
//
//   harness::ResetSandbox();                               // before and after every GUI test
//   harness::CRegValue v = harness::ReadSetting("FilePath");
//   EXPECT_EQ(v.dwType, (DWORD)REG_SZ);  EXPECT_EQ(v.strData, std::string("C:\\KAVRINTO", 12));
//   EXPECT_TRUE(harness::IsFolder("C:\\KAVRINTO\\Driver"));
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// Where the harness puts the copy of the installer under test.
extern const char kInstallerCopyFolder[];   // "C:\\setup-under-test"
// The installer's current directory: relative folder texts land here.
extern const char kWorkingFolder[];         // "C:\\setup-cwd"
// A folder for the tests' own files (stand-in logs, fixtures).
extern const char kScratchFolder[];         // "C:\\harness-scratch"
// The installer's settings key, in the letter case of the access page.
extern const char kSettingsKey[];           // "Software\\Velmora\\KAVRINTO"
// The key that ResetSandbox deletes with everything below it.
extern const char kVendorKey[];             // "Software\\Velmora"

// Ends the harness's processes (see EndHarnessProcesses), deletes HKCU\Software\Velmora, removes
// C:\KAVRINTO, C:\Driver, the desktop's KAVRINTO.LNK, everything on the sandbox's D: drive and
// each of extraPaths, and leaves kWorkingFolder and kScratchFolder empty. True when all of it is
// gone.
bool ResetSandbox(const std::vector<std::string>& extraPaths = std::vector<std::string>());

// Ends every process started from the installer copy in kInstallerCopyFolder and every driver
// setup program "...\\Driver\\Setup.exe" it ran, and waits for them to end.
void EndHarnessProcesses();

// Deletes a file, or a folder with everything in it. True when nothing is left at path.
bool RemovePath(const std::string& path);

// Deletes a registry key with all its subkeys and values. True when the key is gone.
bool DeleteRegistryTree(HKEY hRoot, const std::string& subKey);

// A registry value as stored: its type and its raw bytes (strData.size() is the byte length).
struct CRegValue
{
    bool bExists;
    DWORD dwType;
    std::string strData;

    // The data as text, without the terminator(s) that a string value carries.
    std::string Text() const;
};

CRegValue ReadRegValue(HKEY hRoot, const std::string& subKey, const std::string& valueName);
CRegValue ReadSetting(const std::string& valueName);  // under HKCU\kSettingsKey
bool RegKeyExists(HKEY hRoot, const std::string& subKey);

// The name of the subkey `name` of hRoot\parentKey in the letter case the registry keeps
// (found case-insensitively); empty when there is no such subkey.
std::string StoredKeyName(HKEY hRoot, const std::string& parentKey, const std::string& name);

bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);
// Size in bytes of a file; -1 when it does not exist or is a folder.
long long FileSize(const std::string& path);
bool ReadFileBytes(const std::string& path, std::string* pBytes);
// True when both files exist and hold the same bytes.
bool FilesEqual(const std::string& pathA, const std::string& pathB);
// Creates a folder and any missing parents.
bool MakeFolders(const std::string& path);

// The sandbox user's desktop folder, from HKCU "Shell Folders" "Desktop", without a trailing
// backslash; empty when unknown.
std::string DesktopFolder();
// The desktop shortcut of the installer: DesktopFolder() + "\\KAVRINTO.LNK".
std::string DesktopShortcutPath();

// "\\\\?\\unix\\a\\b" for the Unix path "/a/b": how Windows code reaches the host's files.
std::string UnixPathToWindows(const std::string& unixPath);
// An environment variable of the test process; empty when unset.
std::string GetEnv(const char* pszName);

}  // namespace harness
