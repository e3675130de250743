#include "engine/InstallFolder.h"

#include <new>
#include <string.h>

#include "engine/PathLimits.h"
#include "payload/PayloadTable.h"

const char kDefaultInstallFolder[] = "C:\\KAVRINTO";
const char kDriverFolderName[] = "Driver";

static const char kProductFolderName[] = "KAVRINTO";
static const WCHAR kFullWidthWonSign = 0xFFE6;

CString DriverFolderOf(const char* pszInstallFolder)
{
    CString strFolder;
    strFolder.Format("%s\\%s", pszInstallFolder, kDriverFolderName);
    return strFolder;
}

static BOOL IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

static BOOL IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The offset of the byte after the character at pszText[nAt]: two bytes for a lead byte of the
// ANSI code page with its second byte, one otherwise.
static int NextCharAt(const char* pszText, int nAt)
{
    if (::IsDBCSLeadByte((BYTE)pszText[nAt]) && pszText[nAt + 1] != '\0')
        return nAt + 2;
    return nAt + 1;
}

// The end of the name that starts at nAt: the next separator or the end of the text.
static int NameEndAt(const char* pszText, int nAt)
{
    while (pszText[nAt] != '\0' && !IsSeparator(pszText[nAt]))
        nAt = NextCharAt(pszText, nAt);
    return nAt;
}

// The offset where the UNC root "\\server\share" ends, or -1 when pszText has none, or names a
// device or a raw path ("\\.\", "\\?\") instead of a server.
static int UncRootEnd(const char* pszText)
{
    if (pszText[0] != '\\' || pszText[1] != '\\')
        return -1;
    int nServerEnd = NameEndAt(pszText, 2);
    if (nServerEnd == 2 || pszText[nServerEnd] != '\\')
        return -1;
    if (nServerEnd == 3 && (pszText[2] == '.' || pszText[2] == '?'))
        return -1;
    int nShareEnd = NameEndAt(pszText, nServerEnd + 1);
    if (nShareEnd == nServerEnd + 1)
        return -1;
    return nShareEnd;
}

// Where the levels below the root start: after "D:\", or at the end of "\\server\share"; -1 for
// no full path.
static int FolderLevelsStart(const char* pszFolder)
{
    if (IsAsciiLetter(pszFolder[0]) && pszFolder[1] == ':' && pszFolder[2] == '\\')
        return 3;
    return UncRootEnd(pszFolder);
}

int FolderLevelEnds(const char* pszPath, int* pnEnds, int nMaxEnds)
{
    int nAt = FolderLevelsStart(pszPath);
    if (nAt < 0)
        return 0;
    int nLevels = 0;
    while (pszPath[nAt] != '\0' && nLevels < nMaxEnds)
    {
        if (IsSeparator(pszPath[nAt]))
        {
            ++nAt;
            continue;
        }
        nAt = NameEndAt(pszPath, nAt);
        pnEnds[nLevels++] = nAt;
    }
    return nLevels;
}

// nLength bytes of narrow text in UTF-16, in a buffer of the heap that the caller frees with
// delete[]; NULL when they cannot be converted. *pnWide: the characters.
static WCHAR* WidenText(const char* pszText, int nLength, int* pnWide)
{
    // The folder field, a single-line edit control, holds at most 32,767 characters, 65,534
    // bytes of code page 949; the bound also keeps the buffer's byte count from wrapping round.
    if (nLength < 0 || nLength > 0xFFFE)
        return NULL;
    WCHAR* pszWide = new (std::nothrow) WCHAR[nLength + 1];
    if (pszWide == NULL)
        return NULL;
    *pnWide =
        nLength == 0 ? 0 : ::MultiByteToWideChar(CP_ACP, 0, pszText, nLength, pszWide, nLength + 1);
    if (nLength != 0 && *pnWide <= 0)
    {
        delete[] pszWide;
        return NULL;
    }
    return pszWide;
}

static BOOL HoldsWonSign(const char* pszText)
{
    int nWide = 0;
    WCHAR* pszWide = WidenText(pszText, (int)strlen(pszText), &nWide);
    if (pszWide == NULL)
        return TRUE;  // no text of the code page: no folder either
    BOOL bHolds = FALSE;
    for (int i = 0; i < nWide; ++i)
        bHolds = bHolds || pszWide[i] == kFullWidthWonSign;
    delete[] pszWide;
    return bHolds;
}

static WCHAR UpperAscii(WCHAR c)
{
    return c >= L'a' && c <= L'z' ? (WCHAR)(c - L'a' + L'A') : c;
}

static BOOL StartsWithNoCase(const WCHAR* pszName, const char* pszPrefix)
{
    for (; *pszPrefix != '\0'; ++pszName, ++pszPrefix)
    {
        if (UpperAscii(*pszName) != (WCHAR)*pszPrefix)
            return FALSE;
    }
    return TRUE;
}

// TRUE for a name that Windows takes as a device whatever folder it stands in: the base name
// before the first dot, trailing blanks dropped, is one of the reserved device names.
static BOOL IsDeviceName(const WCHAR* pszName, int nLength)
{
    int nBase = 0;
    while (nBase < nLength && pszName[nBase] != L'.')
        ++nBase;
    while (nBase > 0 && pszName[nBase - 1] == L' ')
        --nBase;
    if (nBase == 3)
    {
        return StartsWithNoCase(pszName, "CON") || StartsWithNoCase(pszName, "PRN") ||
               StartsWithNoCase(pszName, "AUX") || StartsWithNoCase(pszName, "NUL");
    }
    if (nBase == 4 && (StartsWithNoCase(pszName, "COM") || StartsWithNoCase(pszName, "LPT")))
    {
        WCHAR cNumber = pszName[3];
        // The superscript digits one, two and three count as well.
        return (cNumber >= L'1' && cNumber <= L'9') || cNumber == 0x00B9 || cNumber == 0x00B2 ||
               cNumber == 0x00B3;
    }
    return FALSE;
}

// TRUE for a name (nLength bytes at pszName) that Windows keeps for a device or that holds a
// colon.
static BOOL IsReservedName(const char* pszName, int nLength)
{
    int nWide = 0;
    WCHAR* pszWide = WidenText(pszName, nLength, &nWide);
    if (pszWide == NULL)
        return TRUE;
    BOOL bReserved = IsDeviceName(pszWide, nWide);
    for (int i = 0; i < nWide; ++i)
        bReserved = bReserved || pszWide[i] == L':';
    delete[] pszWide;
    return bReserved;
}

InstallFolderVerdict JudgeFolderText(const char* pszFolderText)
{
    int nStart = FolderLevelsStart(pszFolderText);
    if (nStart < 0 || HoldsWonSign(pszFolderText))
        return kFolderNotFullPath;
    // The names of a UNC root are names too: a server or share "CON" is no folder either.
    int nAt = nStart == 3 ? 3 : 2;
    while (pszFolderText[nAt] != '\0')
    {
        if (IsSeparator(pszFolderText[nAt]))
        {
            ++nAt;
            continue;
        }
        int nEnd = NameEndAt(pszFolderText, nAt);
        if (IsReservedName(pszFolderText + nAt, nEnd - nAt))
            return kFolderReservedName;
        nAt = nEnd;
    }
    return kFolderTaken;
}

// "D:\" and the like: a drive letter, a colon and a backslash, nothing more.
static BOOL IsDriveRoot(const char* pszText)
{
    return IsAsciiLetter(pszText[0]) && pszText[1] == ':' && pszText[2] == '\\' &&
           pszText[3] == '\0';
}

// The length of pszPath without the backslashes that end it after its root.
static int LengthWithoutTrailingBackslash(const char* pszPath)
{
    int nRootEnd = FolderLevelsStart(pszPath);
    int nLength = nRootEnd < 0 ? 0 : nRootEnd;
    for (int nAt = nLength; pszPath[nAt] != '\0';)
    {
        int nCharStart = nAt;
        nAt = NextCharAt(pszPath, nAt);
        // A second byte may look like a backslash in some code pages; it is none.
        if (nAt - nCharStart == 2 || !IsSeparator(pszPath[nCharStart]))
            nLength = nAt;
    }
    return nLength;
}

BOOL ResolveInstallFolder(const char* pszFolderText, CString& strInstallFolder)
{
    if (!FitsMaxPath(pszFolderText))
        return FALSE;
    // Only a text judged full comes here: the current folder, which on Windows depends on how
    // the installer was started, never goes into the result.
    char szResolved[MAX_PATH];
    FillTerminatorProbe(szResolved, sizeof(szResolved));
    char* pszFilePart = NULL;
    DWORD nLength = ::GetFullPathNameA(pszFolderText, MAX_PATH, szResolved, &pszFilePart);
    if (nLength == 0 || nLength >= MAX_PATH || !HoldsTerminatedPath(szResolved))
        return FALSE;
    szResolved[LengthWithoutTrailingBackslash(szResolved)] = '\0';
    if (IsDriveRoot(szResolved))
        strInstallFolder.Format("%s%s", szResolved, kProductFolderName);
    else
        strInstallFolder = szResolved;
    return FitsMaxPath(strInstallFolder);
}

// The longest name of a file the run writes into the two folders: no payload item's name is
// longer than kLongestNameInInstallFolder today, and none may make a folder fit that does not.
static size_t LongestFileName()
{
    size_t nLongest = kLongestNameInInstallFolder;
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        const PayloadItem& item = g_payloadTable[i];
        size_t nName = strlen(item.pszBaseName) + 1 + strlen(item.pszExtension);
        if (nName > nLongest)
            nLongest = nName;
    }
    return nLongest;
}

BOOL DoInstallFilesFit(const char* pszInstallFolder)
{
    // The driver folder is the longer of the two; the backslash before each name counts.
    size_t nDriverFolder = strlen(pszInstallFolder) + 1 + sizeof(kDriverFolderName) - 1;
    return FitsMaxPath(nDriverFolder + 1 + LongestFileName());
}

// The first nLength bytes of pszPath.
static CString LevelOf(const char* pszPath, int nLength)
{
    CString strLevel;
    strLevel.Format("%.*s", nLength, pszPath);
    return strLevel;
}

static BOOL IsFolder(const char* pszPath)
{
    DWORD dwAttributes = ::GetFileAttributesA(pszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD CreateInstallFolders(const char* pszInstallFolder, MadeFolders* pMade)
{
    pMade->strDriverFolder = DriverFolderOf(pszInstallFolder);
    pMade->nMade = 0;
    // No later step could hold a longer path.
    if (!FitsMaxPath(pMade->strDriverFolder))
        return ERROR_FILENAME_EXCED_RANGE;
    int anEnds[kMaxFolderLevels];
    int nLevels = FolderLevelEnds(pMade->strDriverFolder, anEnds, kMaxFolderLevels);
    for (int i = 0; i < nLevels; ++i)
    {
        CString strLevel = LevelOf(pMade->strDriverFolder, anEnds[i]);
        if (::CreateDirectoryA(strLevel, NULL))
        {
            pMade->anEnds[pMade->nMade++] = anEnds[i];
            continue;
        }
        DWORD dwError = ::GetLastError();
        if (!IsFolder(strLevel))
            return dwError;  // nothing below it can be made
    }
    return 0;
}

void RemoveMadeFolders(const MadeFolders& made)
{
    for (int i = made.nMade - 1; i >= 0; --i)
    {
        // A level that holds something now keeps those above it too; one that another program
        // removed meanwhile is passed over.
        CString strLevel = LevelOf(made.strDriverFolder, made.anEnds[i]);
        if (!::RemoveDirectoryA(strLevel) && IsFolder(strLevel))
            break;
    }
}

BOOL IsInstallFolderUsable(const char* pszInstallFolder)
{
    return DoInstallFilesFit(pszInstallFolder) && IsFolder(pszInstallFolder) &&
           IsFolder(DriverFolderOf(pszInstallFolder));
}

InstallFolderResult MakeInstallFolder(const char* pszFolderText)
{
    InstallFolderResult result;
    result.strFolder = pszFolderText;
    result.dwError = 0;
    result.eVerdict = JudgeFolderText(pszFolderText);
    if (result.eVerdict != kFolderTaken)
        return result;
    CString strFolder;
    if (!ResolveInstallFolder(pszFolderText, strFolder))
    {
        result.eVerdict = kFolderTooLong;
        return result;
    }
    result.strFolder = strFolder;
    // What the system made of the text is judged again: it is what would be made.
    result.eVerdict = JudgeFolderText(strFolder);
    if (result.eVerdict != kFolderTaken)
        return result;
    if (!DoInstallFilesFit(strFolder))
    {
        result.eVerdict = kFolderTooLong;
        return result;
    }
    MadeFolders made;
    DWORD dwError = CreateInstallFolders(strFolder, &made);
    if (IsInstallFolderUsable(strFolder))
        return result;
    RemoveMadeFolders(made);
    result.eVerdict = kFolderNotMade;
    result.dwError = dwError;
    return result;
}
