#include "engine/DriverPackage.h"

#include <string.h>

#include "afx/afxstr.h"
#include "engine/PayloadWriter.h"
#include "engine/ScopedHandle.h"

void InstallDriverPackage(const char* pszDriverFolder)
{
    BOOL bSetupWritten = FALSE;
    for (int i = 0; i < kDriverPackageItemCount; ++i)
    {
        BOOL bWritten = WritePayloadFile(pszDriverFolder, g_payloadTable[i]);
        if (i == kDriverSetupItem)
            bSetupWritten = bWritten;
    }
    if (bSetupWritten)
        RunDriverSetup(pszDriverFolder);
}

void RunDriverSetup(const char* pszDriverFolder)
{
    CString strSetup;
    strSetup.Format("%s\\Setup.exe", pszDriverFolder);
    if (strSetup.GetLength() >= MAX_PATH)
        return;  // the command line below holds the whole path or nothing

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
    PROCESS_INFORMATION pi;
    memset(&pi, 0, sizeof(pi));
    if (!::CreateProcessA(strSetup, szCommandLine, NULL, NULL, FALSE, NORMAL_PRIORITY_CLASS, NULL,
                          NULL, &si, &pi))
        return;
    CAutoHandle process(pi.hProcess);
    CAutoHandle thread(pi.hThread);
    ::WaitForSingleObject(process.m_h, INFINITE);
}
