// Test helper: the writes of a run (the driver package into FOLDER\Driver, then the main program
// into FOLDER), ended by TerminateProcess in the middle of the write of item ITEM (its number in
// the payload table, 1 to 22), as when the user or the system ends the installer there. STOP
// says where:
//   write     half of the item's bytes are in its temporary file
//   aside     Windows 9x's renames: the earlier file has stepped aside, the new one is not in
//             its place yet
//   replaced  Windows 9x's renames: the new file has taken the name, the earlier one is not
//             deleted yet
// With "aside" and "replaced" every item is put in place as on Windows 9x, where MoveFileExA is
// not implemented. The driver setup program is never started. Exit code kEndedMidWrite (9) when
// it was ended as asked, 0 when every write ran.
//
//   interrupted_run.exe FOLDER ITEM STOP
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "afx/afxstr.h"
#include "engine/DriverPackage.h"
#include "engine/PayloadWriter.h"
#include "payload/PayloadTable.h"

static const UINT kEndedMidWrite = 9;

static const PayloadItem* s_pItem;
static const char* s_pszStop;

static BOOL EndsWith(const char* pszText, const CString& strTail)
{
    size_t nText = strlen(pszText);
    size_t nTail = strTail.GetLength();
    return nText > nTail && pszText[nText - nTail - 1] == '\\' &&
           ::lstrcmpiA(pszText + nText - nTail, strTail) == 0;
}

static void EndHere()
{
    ::TerminateProcess(::GetCurrentProcess(), kEndedMidWrite);
}

static BOOL WINAPI WriteHalfThenEnd(HANDLE hFile, LPCVOID pBuffer, DWORD nToWrite,
                                    LPDWORD pnWritten, LPOVERLAPPED pOverlapped)
{
    if (strcmp(s_pszStop, "write") != 0 || pBuffer != s_pItem->pContent)
        return ::WriteFile(hFile, pBuffer, nToWrite, pnWritten, pOverlapped);
    ::WriteFile(hFile, pBuffer, nToWrite / 2, pnWritten, pOverlapped);
    ::FlushFileBuffers(hFile);
    EndHere();
    return FALSE;
}

static BOOL WINAPI ReplaceNotImplemented(LPCSTR, LPCSTR, DWORD)
{
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

static BOOL WINAPI RenameThenEnd(LPCSTR pszExisting, LPCSTR pszNew)
{
    BOOL bRenamed = ::MoveFileA(pszExisting, pszNew);
    CString strItemName;
    strItemName.Format("%s.%s", s_pItem->pszBaseName, s_pItem->pszExtension);
    if (bRenamed && strcmp(s_pszStop, "aside") == 0 && EndsWith(pszNew, SetAsideFileName(*s_pItem)))
        EndHere();
    if (bRenamed && strcmp(s_pszStop, "replaced") == 0 &&
        EndsWith(pszExisting, TemporaryFileName(*s_pItem)) && EndsWith(pszNew, strItemName))
        EndHere();
    return bRenamed;
}

// The driver setup program is not what these runs are about: it is never started.
static BOOL WINAPI StartNothing(LPCSTR, LPSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                                DWORD, LPVOID, LPCSTR, LPSTARTUPINFOA, LPPROCESS_INFORMATION)
{
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    int nItem = atoi(argv[2]);
    if (nItem < 1 || nItem > kPayloadItemCount)
        return 2;
    s_pItem = &g_payloadTable[nItem - 1];
    s_pszStop = argv[3];
    g_pfnDriverSetupStart = StartNothing;
    g_pfnPayloadWriteStep = WriteHalfThenEnd;
    if (strcmp(s_pszStop, "write") != 0)
    {
        g_pfnPayloadReplaceStep = ReplaceNotImplemented;
        g_pfnPayloadRenameStep = RenameThenEnd;
    }
    CString strDriverFolder;
    strDriverFolder.Format("%s\\Driver", argv[1]);
    InstallDriverPackage(strDriverFolder);
    WritePayloadFile(argv[1], g_payloadTable[kMainProgramItem]);
    return 0;
}
