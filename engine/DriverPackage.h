// Driver package installation: the 21 driver files into the driver folder, then the driver setup
// program started from there and waited for. Silent; blocks the calling thread until the driver
// setup program has ended.
#pragma once

// Writes the driver package into pszDriverFolder in table order, Setup.exe last, and runs the
// Setup.exe it has just written there, but only when this call wrote it whole: a file the
// installer did not write is never started.
void InstallDriverPackage(const char* pszDriverFolder);

// Starts "<driver folder>\Setup.exe" in the installer's current directory with its quoted path
// alone as the command line, so that it receives no arguments, and waits, without a time limit,
// until it has ended. Its exit code is not examined. A path of MAX_PATH bytes or more is not
// started.
void RunDriverSetup(const char* pszDriverFolder);
