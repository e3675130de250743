#include "engine/PayloadWriter.h"

#include <string.h>

#include "engine/InstallFolder.h"
#include "engine/PathLimits.h"
#include "engine/ScopedHandle.h"

PayloadWriteStep g_pfnPayloadWriteStep = ::WriteFile;

// The prefix this writer gives GetTempFileNameA, which names each temporary file with it, up to
// four hexadecimal digits and ".tmp": kTempNameLength bytes at most.
static const char kTempPrefix[] = "kv";
static const size_t kTempNameLength = sizeof(kTempPrefix) - 1 + 4 + 4;
// The install folder is sized for its longest file name: no temporary name may be longer.
static_assert(kTempNameLength <= kLongestNameInInstallFolder, "temporary name too long");

// The folder part of pszPath up to and with its last backslash (".\\" for a bare name), for the
// temporary file beside the target.
static CString FolderPartOf(const char* pszPath)
{
    const char* pszLastBackslash = strrchr(pszPath, '\\');
    if (pszLastBackslash == NULL)
        return CString(".\\");
    CString strFolder;
    strFolder.Format("%.*s", (int)(pszLastBackslash - pszPath + 1), pszPath);
    return strFolder;
}

// Writes the whole item into the existing file pszTemp with one write step. TRUE only when the
// step reported every byte written.
static BOOL WriteItemInto(const char* pszTemp, const PayloadItem& item)
{
    CAutoHandle file(
        ::CreateFileA(pszTemp, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, 0, NULL));
    if (!file.IsValid())
        return FALSE;
    DWORD nWritten = 0;
    BOOL bWrote = g_pfnPayloadWriteStep(file.m_h, item.pContent, item.nLength, &nWritten, NULL);
    return bWrote && nWritten == item.nLength;
}

BOOL PayloadPathFits(const char* pszPath)
{
    return FitsMaxPath(pszPath) && FitsMaxPath(FolderPartOf(pszPath).GetLength() + kTempNameLength);
}

static BOOL IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// TRUE when pszText starts with pszLower, ASCII letters in either case.
static BOOL StartsWithNoCase(const char* pszText, const char* pszLower)
{
    for (; *pszLower != '\0'; ++pszText, ++pszLower)
    {
        char c = *pszText;
        if ((c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c) != *pszLower)
            return FALSE;
    }
    return TRUE;
}

// TRUE for a name GetTempFileNameA gives with this writer's prefix: the prefix, one to four
// hexadecimal digits and ".tmp", in any letter case.
static BOOL IsTemporaryFileName(const char* pszName)
{
    const size_t nPrefix = sizeof(kTempPrefix) - 1;
    if (!StartsWithNoCase(pszName, kTempPrefix))
        return FALSE;
    size_t nDigits = 0;
    while (IsHexDigit(pszName[nPrefix + nDigits]))
        ++nDigits;
    const char* pszRest = pszName + nPrefix + nDigits;
    return nDigits >= 1 && nDigits <= 4 && StartsWithNoCase(pszRest, ".tmp") && pszRest[4] == '\0';
}

// Deletes the file at pszPath unless another process holds it open: the test opens it without
// sharing anything, which fails while any handle to it is open.
static void DeleteFileNobodyHolds(const char* pszPath)
{
    HANDLE hFile = ::CreateFileA(pszPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    ::CloseHandle(hFile);
    ::DeleteFileA(pszPath);
}

void RemoveStaleTemporaryFilesBeside(const char* pszPath)
{
    CString strFolder = FolderPartOf(pszPath);
    CString strPattern;
    strPattern.Format("%s%s*.tmp", (const char*)strFolder, kTempPrefix);
    if (!FitsMaxPath(strFolder.GetLength() + kTempNameLength))
        return;  // the writer makes no temporary file there either
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA(strPattern, &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        // The wildcard also matches short names and longer ones: the long name decides.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !IsTemporaryFileName(found.cFileName))
            continue;
        CString strFile;
        strFile.Format("%s%s", (const char*)strFolder, found.cFileName);
        DeleteFileNobodyHolds(strFile);
    } while (::FindNextFileA(hFind, &found));
    ::FindClose(hFind);
}

BOOL WritePayloadToPath(const char* pszPath, const PayloadItem& item)
{
    if (!PayloadPathFits(pszPath))
        return FALSE;
    // A read-only file is never replaced, also where the system would let a privileged process
    // replace it (Wine run as root does).
    DWORD dwAttributes = ::GetFileAttributesA(pszPath);
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY))
        return FALSE;

    char szTemp[MAX_PATH];
    FillTerminatorProbe(szTemp, sizeof(szTemp));
    if (::GetTempFileNameA(FolderPartOf(pszPath), kTempPrefix, 0, szTemp) == 0)
        return FALSE;  // no file was made
    if (!HoldsTerminatedPath(szTemp))
        return FALSE;  // cannot happen with the length checked above; no name to clean up

    if (WriteItemInto(szTemp, item) && ReplaceWithFile(szTemp, pszPath))
        return TRUE;
    ::DeleteFileA(szTemp);
    return FALSE;
}

BOOL ReplaceWithFile(const char* pszNew, const char* pszPath)
{
    // One step: the name shows the earlier file or the whole new one, never a part of it.
    if (::MoveFileExA(pszNew, pszPath, MOVEFILE_REPLACE_EXISTING))
        return TRUE;
    if (::GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
        return FALSE;
    return ReplaceByRenames(pszNew, pszPath);
}

BOOL ReplaceByRenames(const char* pszNew, const char* pszPath)
{
    if (::GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES)
        return ::MoveFileA(pszNew, pszPath);
    // The earlier file steps aside under a name of its own, and comes back if the new one
    // cannot take its place.
    char szAside[MAX_PATH];
    FillTerminatorProbe(szAside, sizeof(szAside));
    if (::GetTempFileNameA(FolderPartOf(pszPath), kTempPrefix, 0, szAside) == 0 ||
        !HoldsTerminatedPath(szAside))
        return FALSE;
    ::DeleteFileA(szAside);  // the name is reserved for the rename, which needs it free
    if (!::MoveFileA(pszPath, szAside))
        return FALSE;
    if (::MoveFileA(pszNew, pszPath))
    {
        ::DeleteFileA(szAside);
        return TRUE;
    }
    ::MoveFileA(szAside, pszPath);
    return FALSE;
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
