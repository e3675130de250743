// Driver package installation: the 21 driver files into the driver folder, then the driver setup
// program started from there and waited for. Silent; blocks the calling thread until the driver
// setup program has ended.
#pragma once

// Writes the driver package into pszDriverFolder in table order, Setup.exe last, and runs the
// driver setup program of pszInstallFolder, but only when this call wrote Setup.exe whole: a file
// the installer did not write is never started.
void InstallDriverPackage(const char* pszDriverFolder, const char* pszInstallFolder);

// Starts "<install folder>\Driver\Setup.exe" without arguments in the installer's current
// directory and waits, without a time limit, until it has ended. Its exit code is not examined.
void RunDriverSetup(const char* pszInstallFolder);
