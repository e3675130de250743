// The sandboxed prefix as the tests see it: a clean start, and the settings, desktop and files
// that the installer leaves behind (the registry helpers: Registry.h).
//
//   harness::ResetSandbox();                               // before and after every GUI test
//   harness::CRegValue v = harness::ReadSetting("FilePath");
//   EXPECT_EQ(v.dwType, (DWORD)REG_SZ);  EXPECT_EQ(v.strData, std::string("C:\\KAVRINTO", 12));
//   EXPECT_TRUE(harness::IsFolder("C:\\KAVRINTO\\Driver"));
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Registry.h"

namespace harness {

// Where the harness puts the copy of the installer under test.
extern const char kInstallerCopyFolder[];  // "C:\\setup-under-test"
// The installer's current directory: relative folder texts land here.
extern const char kWorkingFolder[];  // "C:\\setup-cwd"
// A folder for the tests' own files (stand-in logs, fixtures).
extern const char kScratchFolder[];  // "C:\\harness-scratch"
// The installer's settings key, in the letter case of the access page.
extern const char kSettingsKey[];  // "Software\\Velmora\\KAVRINTO"
// The key that ResetSandbox deletes with everything below it.
extern const char kVendorKey[];  // "Software\\Velmora"

// Ends the harness's processes (see EndHarnessProcesses), deletes HKCU\Software\Velmora, removes
// C:\KAVRINTO, C:\Driver, the desktop's KAVRINTO.LNK, everything on the sandbox's D: drive and
// each of extraPaths, and leaves kWorkingFolder and kScratchFolder empty. True when all of it is
// gone.
bool ResetSandbox(const std::vector<std::string>& extraPaths = std::vector<std::string>());

// Ends every process started from the installer copy in kInstallerCopyFolder and every driver
// setup program "...\\Driver\\Setup.exe" it ran, and waits for them to end.
void EndHarnessProcesses();

CRegValue ReadSetting(const std::string& valueName);  // under HKCU\kSettingsKey

// The sandbox user's desktop folder, from HKCU "Shell Folders" "Desktop", without a trailing
// backslash; empty when unknown.
std::string DesktopFolder();
// The desktop shortcut of the installer: DesktopFolder() + "\\KAVRINTO.LNK".
std::string DesktopShortcutPath();

}  // namespace harness
