// Keeps planted DLLs out of the installer: installers run from download folders, where a DLL with
// a system DLL's name may lie beside them.
#pragma once

#include <windows.h>

// Restricts the search for DLLs loaded on demand to the system folder where the system can do
// that (SetDefaultDllDirectories), else takes the current directory out of the search
// (SetDllDirectoryA(""); the program's own folder is still searched then); on older systems it
// does nothing. Both calls are looked up at run time (afx/afxlatercalls.h).
// On Windows Vista the first is skipped: the shell link object then fails to be created.
void RestrictDllSearchPath();

// The same as on a system of the given version; RestrictDllSearchPath passes this system's.
void RestrictDllSearchPathOn(const OSVERSIONINFOA& system);
