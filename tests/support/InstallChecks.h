// What the main program installation leaves on disk, checked the same way by the engine's, the
// access page's and the whole-run tests.
//
//   harness::ExpectMainProgramAt("C:\\KAVRINTO\\KAVRINTO.exe");
//   harness::ExpectShortcut(harness::DesktopShortcutPath(), "C:\\KAVRINTO\\KAVRINTO.exe",
//                           "C:\\KAVRINTO\\KAVRINTO.exe", "C:\\KAVRINTO");
#pragma once

#include <string>

namespace harness {

// The file holds exactly the main program that this build embedded (payload item 22,
// kMainProgramFile.nSize bytes), as the build's payload folder has it.
void ExpectMainProgramAt(const std::string& path);

// The shortcut file at linkPath, loaded back through the shell's link object and parsed from its
// bytes: its target is linkTarget (the program path as the link object keeps it, see
// LinkTargetOf), with that working directory, the description "KAVRINTO", the first icon of
// programPath, shown normally, and nothing set that the installer does not set (no arguments,
// no hot key).
void ExpectShortcut(const std::string& linkPath, const std::string& programPath,
                    const std::string& linkTarget, const std::string& workingDir);

}  // namespace harness
