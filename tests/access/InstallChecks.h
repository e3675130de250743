// What the main program installation leaves on disk, checked the same way by every test that
// reaches a completion page.
//
//   ExpectMainProgramAt("C:\\KAVRINTO\\KAVRINTO.exe");
//   ExpectDesktopShortcut("C:\\KAVRINTO\\KAVRINTO.exe", "C:\\KAVRINTO\\KAVRINTO.exe",
//                         "C:\\KAVRINTO");
#pragma once

#include <string>

namespace chain {

// The file holds exactly the main program of the payload (item 22, 331,776 bytes), as the
// build's payload folder has it.
void ExpectMainProgramAt(const std::string& path);

// The desktop's KAVRINTO.LNK, loaded back through the shell's link object and parsed from its
// bytes: its target is linkTarget (the program path as the link object keeps it: a full path,
// so a doubled backslash comes back single), with that working directory, the description
// "KAVRINTO" and the first icon of programPath; nothing is set that the installer does not set.
void ExpectDesktopShortcut(const std::string& programPath, const std::string& linkTarget,
                           const std::string& workingDir);

}  // namespace chain
