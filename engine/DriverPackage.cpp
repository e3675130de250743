#include "engine/DriverPackage.h"

#include <string.h>

#include "afx/afxstr.h"
#include "engine/PathLimits.h"
#include "engine/PayloadWriter.h"
#include "engine/ScopedHandle.h"

DriverPackageResult InstallDriverPackage(const char* pszDriverFolder,
                                         const DriverSetupWatch* pWatch)
{
    DriverPackageResult result = {0, FALSE};
    for (int i = 0; i < kDriverPackageItemCount; ++i)
    {
        const PayloadItem& item = g_payloadTable[i];
        if (WritePayloadFile(pszDriverFolder, item) ||
            IsPayloadFileWhole(PayloadPathIn(pszDriverFolder, item), item))
            ++result.nWholeItems;
    }
    // The driver setup program acts on the files beside it: half a package is never set up.
    if (result.nWholeItems == kDriverPackageItemCount)
        result.bSetupStarted = RunDriverSetup(pszDriverFolder, pWatch);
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
    return ::CreateProcessA(strSetup, szCommandLine, NULL, NULL, FALSE, NORMAL_PRIORITY_CLASS,
                            NULL, NULL, &si, pInfo);
}

BOOL RunDriverSetup(const char* pszDriverFolder, const DriverSetupWatch* pWatch)
{
    CString strSetup = PayloadPathIn(pszDriverFolder, g_payloadTable[kDriverSetupItem]);
    if (!FitsMaxPath(strSetup))
        return FALSE;  // the command line holds the whole path or nothing
    if (pWatch != NULL && pWatch->pfnBeforeStart != NULL)
        pWatch->pfnBeforeStart(pWatch->pContext);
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
