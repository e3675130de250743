#include "engine/DriverPackage.h"

#include <string.h>

#include "afx/afxstr.h"
#include "engine/PayloadWriter.h"
#include "engine/ScopedHandle.h"

void InstallDriverPackage(const char* pszDriverFolder, const char* pszInstallFolder)
{
    BOOL bSetupWritten = FALSE;
    for (int i = 0; i < kDriverPackageItemCount; ++i)
    {
        BOOL bWritten = WritePayloadFile(pszDriverFolder, g_payloadTable[i]);
        if (i == kDriverSetupItem)
            bSetupWritten = bWritten;
    }
    if (bSetupWritten)
        RunDriverSetup(pszInstallFolder);
}

void RunDriverSetup(const char* pszInstallFolder)
{
    CString strSetup;
    strSetup.Format("%s\\Driver\\Setup.exe", pszInstallFolder);
    if (strSetup.GetLength() >= MAX_PATH)
        return;  // no narrow path of MAX_PATH bytes or more is started

    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    memset(&pi, 0, sizeof(pi));
    if (!::CreateProcessA(strSetup, NULL, NULL, NULL, FALSE, NORMAL_PRIORITY_CLASS, NULL, NULL,
                          &si, &pi))
        return;
    CAutoHandle process(pi.hProcess);
    CAutoHandle thread(pi.hThread);
    ::WaitForSingleObject(process.m_h, INFINITE);
}
