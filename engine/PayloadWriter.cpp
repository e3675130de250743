#include "engine/PayloadWriter.h"

#include <string.h>

#include "afx/afxstr.h"
#include "engine/ScopedHandle.h"

BOOL WritePayloadToPath(const char* pszPath, const PayloadItem& item)
{
    // A narrow path holds at most MAX_PATH bytes with its terminator, counted in the ANSI code
    // page: the system may take a longer Korean path, whose UTF-16 form is shorter.
    if (strlen(pszPath) >= MAX_PATH)
        return FALSE;
    // A read-only file is never replaced, also where the system would let a privileged process
    // truncate it (Wine run as root does).
    DWORD dwAttributes = ::GetFileAttributesA(pszPath);
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY))
        return FALSE;
    CAutoHandle file(::CreateFileA(pszPath, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                                   0, NULL));
    if (!file.IsValid())
        return FALSE;
    DWORD nWritten = 0;
    BOOL bWrote = ::WriteFile(file.m_h, item.pContent, item.nLength, &nWritten, NULL);
    // A short write leaves a damaged file: it is no success.
    return bWrote && nWritten == item.nLength;
}

BOOL WritePayloadFile(const char* pszFolder, const PayloadItem& item)
{
    CString strPath;
    strPath.Format("%s\\%s.%s", pszFolder, item.pszBaseName, item.pszExtension);
    return WritePayloadToPath(strPath, item);
}
