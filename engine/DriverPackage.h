// Driver package installation: the 21 driver files into the driver folder, then the driver setup
// program started from there and waited for. Blocks the calling thread until the driver setup
// program has ended; reports what it did through its result, never on screen.
#pragma once

#include <windows.h>

#include "payload/PayloadTable.h"

// One bit for each of the first nItems payload items, bit i for item i, up to all 32 bits of a
// DWORD: (1u << 32) - 1 would be undefined.
constexpr DWORD FirstItemBits(int nItems)
{
    return nItems >= 32 ? 0xFFFFFFFFu : (1u << nItems) - 1;
}

// Every item of the driver package, one bit each.
static_assert(kDriverPackageItemCount <= 32, "one bit of a DWORD for each driver-package item");
const DWORD kDriverPackageItemBits = FirstItemBits(kDriverPackageItemCount);

// What InstallDriverPackage did.
struct DriverPackageResult
{
    DWORD dwWholeItems;  // bit i: item i is whole in the driver folder afterwards
    BOOL bSetupStarted;  // the driver setup program was started (and has ended)
    BOOL bSetupInUse;    // not started: another program holds Setup.exe open or runs it
};

// What the caller is told of the driver setup program's start, for the user's sake: pfnBeforeStart
// just before the program is started (it may wait, to keep input aimed at the installer from
// reaching the program), and pfnStarted with the program's process id once it runs, before the
// wait for its end. Either may be NULL.
struct DriverSetupWatch
{
    void (*pfnBeforeStart)(void* pContext);
    void (*pfnStarted)(void* pContext, DWORD dwProcessId);
    void* pContext;
};

// Writes the driver package into pszDriverFolder in table order, Setup.exe last, each item once
// what an earlier run ended in the middle of its write left under its own temporary names there
// is gone (WritePayloadToPath). An item that was not written stays whole when the file already
// there is byte for byte that item (a read-only or running file of an earlier run, or one another
// program holds open). Runs Setup.exe only when all 21 items are whole, telling pWatch (when not
// NULL) of its start. A Setup.exe that was not started is looked at once more: whether another
// program holds it open or runs it (bSetupInUse).
DriverPackageResult InstallDriverPackage(const char* pszDriverFolder,
                                         const DriverSetupWatch* pWatch = NULL);

// Starts "<driver folder>\Setup.exe" in the installer's current directory with its quoted path
// alone as the command line, so that it receives no arguments, and waits, without a time limit,
// until it has ended. Its exit code is not examined. Only the embedded driver setup program is
// started: the file is held open without write sharing from the check of its bytes until the
// process has started. A path of MAX_PATH bytes or more is not started. A driver setup program
// that already runs from that path (an earlier run ended while it waited for it) is not started
// again: it is brought to the front and waited for in the same way. TRUE when it was started or
// waited for. pWatch, when not NULL, is told of the start, or of the one found running
// (DriverSetupWatch).
BOOL RunDriverSetup(const char* pszDriverFolder, const DriverSetupWatch* pWatch = NULL);

// The step that starts the checked Setup.exe, with CreateProcessA's signature and meaning. The
// product keeps ::CreateProcessA here; a test puts in a step that looks at the file meanwhile.
typedef BOOL(WINAPI* DriverSetupStartStep)(LPCSTR pszApplication, LPSTR pszCommandLine,
                                           LPSECURITY_ATTRIBUTES pProcessAttributes,
                                           LPSECURITY_ATTRIBUTES pThreadAttributes,
                                           BOOL bInheritHandles, DWORD dwCreationFlags,
                                           LPVOID pEnvironment, LPCSTR pszCurrentDirectory,
                                           LPSTARTUPINFOA pStartupInfo,
                                           LPPROCESS_INFORMATION pProcessInfo);
extern DriverSetupStartStep g_pfnDriverSetupStart;
