// Driver package installation: the 21 driver files into the driver folder, then the driver setup
// program started from there and waited for. Blocks the calling thread until the driver setup
// program has ended; reports what it did through its result, never on screen.
#pragma once

#include <windows.h>

// What InstallDriverPackage did.
struct DriverPackageResult
{
    int nWholeItems;     // driver-package items whole in the driver folder afterwards, of 21
    BOOL bSetupStarted;  // the driver setup program was started (and has ended)
};

// Writes the driver package into pszDriverFolder in table order, Setup.exe last. An item that was
// not written stays whole when the file already there is byte for byte that item (a read-only or
// running file of an earlier run). Runs Setup.exe only when all 21 items are whole.
DriverPackageResult InstallDriverPackage(const char* pszDriverFolder);

// Starts "<driver folder>\Setup.exe" in the installer's current directory with its quoted path
// alone as the command line, so that it receives no arguments, and waits, without a time limit,
// until it has ended. Its exit code is not examined. Only the embedded driver setup program is
// started: the file is held open without write sharing from the check of its bytes until the
// process has started. A path of MAX_PATH bytes or more is not started. TRUE when it was started.
BOOL RunDriverSetup(const char* pszDriverFolder);
