#include "engine/PayloadWriter.h"

#include <string.h>

#include "engine/InstallFolder.h"
#include "engine/PathLimits.h"
#include "engine/ScopedHandle.h"

PayloadWriteStep g_pfnPayloadWriteStep = ::WriteFile;
PayloadReplaceStep g_pfnPayloadReplaceStep = ::MoveFileExA;
PayloadRenameStep g_pfnPayloadRenameStep = ::MoveFileA;

// The product's name, which no other program's temporary files hold, the item's number in the
// payload table in two digits, and an extension of three letters: kTemporaryNameLength bytes.
static const char kTemporaryNamePrefix[] = "~KAVRINTO-";
static const char kTemporaryExtension[] = "tmp";
static const char kSetAsideExtension[] = "old";
static_assert(sizeof(kTemporaryNamePrefix) - 1 + 2 + 1 + sizeof(kTemporaryExtension) - 1 ==
                      kTemporaryNameLength &&
                  sizeof(kSetAsideExtension) == sizeof(kTemporaryExtension),
              "kTemporaryNameLength is the length of both names");
static_assert(kPayloadItemCount <= 99, "two digits number every item");
// The install folder is sized for its longest file name: no temporary name may be longer.
static_assert(kTemporaryNameLength <= kLongestNameInInstallFolder, "temporary name too long");

// The item's name with extension pszExtension; empty for an item that is not in the table, which
// has no number.
static CString ItemTemporaryName(const PayloadItem& item, const char* pszExtension)
{
    CString strName;
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        if (&g_payloadTable[i] == &item)
            strName.Format("%s%02d.%s", kTemporaryNamePrefix, i + 1, pszExtension);
    }
    return strName;
}

CString TemporaryFileName(const PayloadItem& item)
{
    return ItemTemporaryName(item, kTemporaryExtension);
}

CString SetAsideFileName(const PayloadItem& item)
{
    return ItemTemporaryName(item, kSetAsideExtension);
}

// The folder part of pszPath up to and with its last backslash (".\\" for a bare name), for the
// temporary files beside the target.
static CString FolderPartOf(const char* pszPath)
{
    const char* pszLastBackslash = strrchr(pszPath, '\\');
    if (pszLastBackslash == NULL)
        return CString(".\\");
    CString strFolder;
    strFolder.Format("%.*s", (int)(pszLastBackslash - pszPath + 1), pszPath);
    return strFolder;
}

// The file named strName in the folder of pszPath.
static CString PathBeside(const char* pszPath, const CString& strName)
{
    CString strPath;
    strPath.Format("%s%s", (const char*)FolderPartOf(pszPath), (const char*)strName);
    return strPath;
}

BOOL PayloadPathFits(const char* pszPath)
{
    return FitsMaxPath(pszPath) &&
           FitsMaxPath(FolderPartOf(pszPath).GetLength() + kTemporaryNameLength);
}

// TRUE when the file at pszPath exists and no process holds it open: opening it without sharing
// anything fails while any handle to it is open (and for a folder).
static BOOL IsFileNobodyHolds(const char* pszPath)
{
    HANDLE hFile = ::CreateFileA(pszPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    ::CloseHandle(hFile);
    return TRUE;
}

void RemoveWriteLeftovers(const char* pszPath, const PayloadItem& item)
{
    const CString strTemporaryName = TemporaryFileName(item);
    if (strTemporaryName.IsEmpty() || !PayloadPathFits(pszPath))
        return;  // the writer makes no file of its own there
    const CString strTemp = PathBeside(pszPath, strTemporaryName);
    const CString strAside = PathBeside(pszPath, SetAsideFileName(item));
    if (IsFileNobodyHolds(strTemp))
        ::DeleteFileA(strTemp);
    if (!IsFileNobodyHolds(strAside))
        return;
    // Back under its own name while that is free (the rename never replaces a file); beside a
    // file there, deleted only when that is the whole item: the replacement was done but for it.
    if (!g_pfnPayloadRenameStep(strAside, pszPath) && IsPayloadFileWhole(pszPath, item))
        ::DeleteFileA(strAside);
}

// Makes the item's temporary file pszTemp and writes the whole item into it with one write step.
// TRUE only when the step reported every byte written. *pbMade tells whether this call made the
// file: a file already under the name (one that another process holds open) is neither
// truncated nor, after a failure, deleted.
static BOOL WriteItemInto(const char* pszTemp, const PayloadItem& item, BOOL* pbMade)
{
    CAutoHandle file(
        ::CreateFileA(pszTemp, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_NEW, 0, NULL));
    *pbMade = file.IsValid();
    if (!file.IsValid())
        return FALSE;
    DWORD nWritten = 0;
    BOOL bWrote = g_pfnPayloadWriteStep(file.m_h, item.pContent, item.nLength, &nWritten, NULL);
    return bWrote && nWritten == item.nLength;
}

BOOL WritePayloadToPath(const char* pszPath, const PayloadItem& item)
{
    const CString strTemporaryName = TemporaryFileName(item);
    if (strTemporaryName.IsEmpty() || !PayloadPathFits(pszPath))
        return FALSE;
    RemoveWriteLeftovers(pszPath, item);
    // A read-only file is never replaced, also where the system would let a privileged process
    // replace it (Wine run as root does).
    DWORD dwAttributes = ::GetFileAttributesA(pszPath);
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY))
        return FALSE;

    const CString strTemp = PathBeside(pszPath, strTemporaryName);
    BOOL bMade = FALSE;
    if (WriteItemInto(strTemp, item, &bMade) &&
        ReplaceWithFile(strTemp, pszPath, PathBeside(pszPath, SetAsideFileName(item))))
        return TRUE;
    if (bMade)
        ::DeleteFileA(strTemp);
    return FALSE;
}

BOOL ReplaceWithFile(const char* pszNew, const char* pszPath, const char* pszAside)
{
    // One step: the name shows the earlier file or the whole new one, never a part of it.
    if (g_pfnPayloadReplaceStep(pszNew, pszPath, MOVEFILE_REPLACE_EXISTING))
        return TRUE;
    if (::GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
        return FALSE;
    return ReplaceByRenames(pszNew, pszPath, pszAside);
}

BOOL ReplaceByRenames(const char* pszNew, const char* pszPath, const char* pszAside)
{
    if (::GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES)
        return g_pfnPayloadRenameStep(pszNew, pszPath);
    // A file at pszAside (a leftover held open) keeps the earlier file where it is.
    if (!g_pfnPayloadRenameStep(pszPath, pszAside))
        return FALSE;
    if (!g_pfnPayloadRenameStep(pszNew, pszPath))
    {
        // Should even this fail, the earlier file waits at pszAside for the next write of the
        // item, which puts it back (RemoveWriteLeftovers); this one is not installed.
        g_pfnPayloadRenameStep(pszAside, pszPath);
        return FALSE;
    }
    ::DeleteFileA(pszAside);
    return TRUE;
}

CString PayloadFileName(const PayloadItem& item)
{
    CString strName;
    strName.Format("%s.%s", item.pszBaseName, item.pszExtension);
    return strName;
}

CString PayloadPathIn(const char* pszFolder, const PayloadItem& item)
{
    CString strPath;
    strPath.Format("%s\\%s", pszFolder, (const char*)PayloadFileName(item));
    return strPath;
}

BOOL WritePayloadFile(const char* pszFolder, const PayloadItem& item)
{
    return WritePayloadToPath(PayloadPathIn(pszFolder, item), item);
}

BOOL FileHoldsPayloadItem(HANDLE hFile, const PayloadItem& item)
{
    DWORD dwHigh = 0;
    DWORD dwSize = ::GetFileSize(hFile, &dwHigh);
    if (dwSize == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR)
        return FALSE;
    if (dwHigh != 0 || dwSize != item.nLength)
        return FALSE;
    if (::SetFilePointer(hFile, 0, NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return FALSE;
    BYTE buffer[16384];
    DWORD nCompared = 0;
    while (nCompared < item.nLength)
    {
        DWORD nWanted = item.nLength - nCompared;
        if (nWanted > sizeof(buffer))
            nWanted = sizeof(buffer);
        DWORD nRead = 0;
        if (!::ReadFile(hFile, buffer, nWanted, &nRead, NULL) || nRead != nWanted)
            return FALSE;
        if (memcmp(buffer, item.pContent + nCompared, nRead) != 0)
            return FALSE;
        nCompared += nRead;
    }
    return TRUE;
}

HANDLE OpenPayloadFileForCheck(const char* pszPath)
{
    if (!FitsMaxPath(pszPath))
        return INVALID_HANDLE_VALUE;
    return ::CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
}

BOOL IsPayloadFileWhole(const char* pszPath, const PayloadItem& item)
{
    if (!FitsMaxPath(pszPath))
        return FALSE;
    // Reading shares writing too: a file another program holds open for writing is read as it
    // stands now.
    CAutoHandle file(::CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                   OPEN_EXISTING, 0, NULL));
    return file.IsValid() && FileHoldsPayloadItem(file.m_h, item);
}
