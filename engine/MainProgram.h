// Main program installation: KAVRINTO.exe into the install folder and a shortcut to it on the
// user's desktop. Reports what it did through its result, never on screen.
#pragma once

#include <windows.h>

// The desktop shortcut's file name.
const char kShortcutName[] = "KAVRINTO.LNK";

// What InstallMainProgram did.
struct MainProgramResult
{
    BOOL bProgramWhole;   // KAVRINTO.exe stands whole at its target afterwards
    BOOL bShortcutSaved;  // "KAVRINTO.LNK" was saved on the desktop
};

// Writes the main program into pszInstallFolder, the install folder that this run made and
// checked (never empty), and saves "KAVRINTO.LNK" to it on the desktop, but only when the program
// is whole there: written now, or already there byte for byte (a copy of it still running). A
// program or shortcut path that would not fit MAX_PATH is refused, never cut: then nothing is
// written and no shortcut is made. No shortcut is made either when no desktop folder is known.
MainProgramResult InstallMainProgram(const char* pszInstallFolder);

// Saves a shell link at pszLinkPath to pszExePath with pszDescription, the program's first icon
// and the program's folder as working directory. The HRESULT of the step that failed, or of the
// save.
HRESULT CreateDesktopShortcut(const char* pszExePath, const char* pszLinkPath,
                              const char* pszDescription);
