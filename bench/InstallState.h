// What an install leaves in the prefix, as the benchmark probe clears and checks it between runs.
// Both installers do the same work with the default folder, so one check serves both:
//   C:\KAVRINTO\KAVRINTO.exe and the 21 driver files in C:\KAVRINTO\Driver, byte for byte the
//   payload files; HKCU\Software\Velmora\KAVRINTO "FilePath" = "C:\KAVRINTO" and
//   "USB Downloader" = "0", both REG_SZ; KAVRINTO.LNK on the desktop.
//
//   std::string problem;
//   probe::ClearInstallation(&problem);               // before every run
//   ... run an installer to its completion page ...
//   probe::CheckInstallation("D:\\bench\\payload", &problem);
#pragma once

#include <string>

namespace probe {

// Removes the install folder, the settings key and the desktop shortcut. False, with a reason,
// when something stayed.
bool ClearInstallation(std::string* pProblem);

// True when everything listed above is in place; otherwise false and the first difference.
// pszPayloadFolder holds the 22 payload files under their names.
bool CheckInstallation(const char* pszPayloadFolder, std::string* pProblem);

}  // namespace probe
