// Main program installation: KAVRINTO.exe into the stored install folder and a shortcut to it on
// the user's desktop. Silent; nothing is reported to the caller.
#pragma once

#include <windows.h>

// Writes the main program into the folder stored as "FilePath" (pszInstallFolder when it cannot
// be read) and saves "KAVRINTO.LNK" to it on the desktop. A program or shortcut path that would
// not fit MAX_PATH is refused, never cut: then nothing is written and no shortcut is made. No
// shortcut is made either when no desktop folder is known.
void InstallMainProgram(const char* pszInstallFolder);

// Saves a shell link at pszLinkPath to pszExePath with pszDescription, the program's first icon
// and the program's folder as working directory. The HRESULT of the step that failed, or of the
// save.
HRESULT CreateDesktopShortcut(const char* pszExePath, const char* pszLinkPath,
                              const char* pszDescription);
