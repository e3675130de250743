#include "engine/DriverPackage.h"

#include <string.h>
#include <tlhelp32.h>

#include "afx/afxfront.h"
#include "afx/afxstr.h"
#include "engine/PathLimits.h"
#include "engine/PayloadWriter.h"
#include "engine/ScopedHandle.h"

DriverSetupStartStep g_pfnDriverSetupStart = ::CreateProcessA;

static BOOL IsInUseByAnotherProgram(const char* pszPath);

DriverPackageResult InstallDriverPackage(const char* pszDriverFolder,
                                         const DriverSetupWatch* pWatch)
{
    DriverPackageResult result = {0, FALSE, FALSE};
    for (int i = 0; i < kDriverPackageItemCount; ++i)
    {
        const PayloadItem& item = g_payloadTable[i];
        if (WritePayloadFile(pszDriverFolder, item) ||
            IsPayloadFileWhole(PayloadPathIn(pszDriverFolder, item), item))
            result.dwWholeItems |= 1u << i;
    }
    // The driver setup program acts on the files beside it: half a package is never set up.
    if (result.dwWholeItems == kDriverPackageItemBits)
        result.bSetupStarted = RunDriverSetup(pszDriverFolder, pWatch);
    if (!result.bSetupStarted)
        result.bSetupInUse = IsInUseByAnotherProgram(
            PayloadPathIn(pszDriverFolder, g_payloadTable[kDriverSetupItem]));
    return result;
}

// Starts pszSetup when it is the embedded driver setup program. The file is held open without
// write sharing from the check of its bytes until the process has started, so that no other
// program can put different bytes in between; the handle is closed before the wait.
static BOOL StartEmbeddedSetup(const CString& strSetup, PROCESS_INFORMATION* pInfo)
{
    CAutoHandle setup(OpenPayloadFileForCheck(strSetup));
    if (!setup.IsValid() || !FileHoldsPayloadItem(setup.m_h, g_payloadTable[kDriverSetupItem]))
        return FALSE;

    // A null command line would make the path itself the command line, unquoted: a path with
    // blanks would reach the program as several arguments. The buffer must be writable.
    char szCommandLine[MAX_PATH + 2];
    szCommandLine[0] = '"';
    memcpy(szCommandLine + 1, (const char*)strSetup, strSetup.GetLength());
    szCommandLine[strSetup.GetLength() + 1] = '"';
    szCommandLine[strSetup.GetLength() + 2] = '\0';

    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    memset(pInfo, 0, sizeof(*pInfo));
    return g_pfnDriverSetupStart(strSetup, szCommandLine, NULL, NULL, FALSE, NORMAL_PRIORITY_CLASS,
                                 NULL, NULL, &si, pInfo);
}

// The program file of the process dwProcessId, its first module, into pszPath (MAX_PATH bytes).
static BOOL GetProcessProgram(DWORD dwProcessId, char* pszPath)
{
    CAutoHandle modules(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, dwProcessId));
    if (!modules.IsValid())
        return FALSE;
    MODULEENTRY32 module;
    memset(&module, 0, sizeof(module));
    module.dwSize = sizeof(module);
    if (!::Module32First(modules.m_h, &module) || !HoldsTerminatedPath(module.szExePath))
        return FALSE;
    ::lstrcpyA(pszPath, module.szExePath);
    return TRUE;
}

// The part of a path after its last backslash.
static const char* NameOf(const char* pszPath)
{
    const char* pszLastBackslash = strrchr(pszPath, '\\');
    return pszLastBackslash != NULL ? pszLastBackslash + 1 : pszPath;
}

// A process, other than this one, whose program file is pszProgram (a full path, letter case
// aside), opened for waiting, with its id in *pdwProcessId; NULL when none runs.
static HANDLE OpenProcessRunning(const char* pszProgram, DWORD* pdwProcessId)
{
    CAutoHandle processes(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!processes.IsValid())
        return NULL;
    PROCESSENTRY32 entry;
    memset(&entry, 0, sizeof(entry));
    entry.dwSize = sizeof(entry);
    const DWORD dwSelf = ::GetCurrentProcessId();
    for (BOOL bMore = ::Process32First(processes.m_h, &entry); bMore;
         bMore = ::Process32Next(processes.m_h, &entry))
    {
        // The name alone first (some systems give the name, some the whole path), then the
        // program's whole path.
        char szProgram[MAX_PATH];
        if (entry.th32ProcessID == dwSelf || !HoldsTerminatedPath(entry.szExeFile) ||
            ::lstrcmpiA(NameOf(entry.szExeFile), NameOf(pszProgram)) != 0 ||
            !GetProcessProgram(entry.th32ProcessID, szProgram) ||
            ::lstrcmpiA(szProgram, pszProgram) != 0)
            continue;
        HANDLE hProcess = ::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (hProcess != NULL)
        {
            *pdwProcessId = entry.th32ProcessID;
            return hProcess;
        }
    }
    return NULL;
}

// TRUE when another program holds the file at pszPath open (it cannot be opened without sharing
// anything) or runs it.
static BOOL IsInUseByAnotherProgram(const char* pszPath)
{
    if (!FitsMaxPath(pszPath))
        return FALSE;
    HANDLE hFile = ::CreateFileA(pszPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
    else if (::GetLastError() == ERROR_SHARING_VIOLATION)
        return TRUE;
    // A running program's file may open all the same: its process tells.
    DWORD dwProcessId = 0;
    CAutoHandle process(OpenProcessRunning(pszPath, &dwProcessId));
    return process.IsValid();
}

// Waits, as for the one it starts, for a driver setup program that already runs from strSetup,
// once it is in front; pWatch is told of it as of a start. FALSE when none runs.
static BOOL WaitForRunningSetup(const CString& strSetup, const DriverSetupWatch* pWatch)
{
    DWORD dwProcessId = 0;
    CAutoHandle process(OpenProcessRunning(strSetup, &dwProcessId));
    if (!process.IsValid())
        return FALSE;
    AfxBringProcessToFront(dwProcessId);
    if (pWatch != NULL && pWatch->pfnStarted != NULL)
        pWatch->pfnStarted(pWatch->pContext, dwProcessId);
    ::WaitForSingleObject(process.m_h, INFINITE);
    return TRUE;
}

BOOL RunDriverSetup(const char* pszDriverFolder, const DriverSetupWatch* pWatch)
{
    CString strSetup = PayloadPathIn(pszDriverFolder, g_payloadTable[kDriverSetupItem]);
    if (!FitsMaxPath(strSetup))
        return FALSE;  // the command line holds the whole path or nothing
    if (pWatch != NULL && pWatch->pfnBeforeStart != NULL)
        pWatch->pfnBeforeStart(pWatch->pContext);
    if (WaitForRunningSetup(strSetup, pWatch))
        return TRUE;
    PROCESS_INFORMATION pi;
    if (!StartEmbeddedSetup(strSetup, &pi))
        return FALSE;
    CAutoHandle process(pi.hProcess);
    CAutoHandle thread(pi.hThread);
    if (pWatch != NULL && pWatch->pfnStarted != NULL)
        pWatch->pfnStarted(pWatch->pContext, pi.dwProcessId);
    ::WaitForSingleObject(process.m_h, INFINITE);
    return TRUE;
}
