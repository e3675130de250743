#include "engine/FolderPathRule.h"

#include "engine/PathLimits.h"

static const WCHAR kFullWidthWonSign = 0xFFE6;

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

// TRUE for a name (nLength bytes at pszName) that every Windows keeps as a plain folder name.
static BOOL IsPlainName(const char* pszName, int nLength)
{
    WCHAR wszName[MAX_PATH];
    int nWide = ::MultiByteToWideChar(CP_ACP, 0, pszName, nLength, wszName, MAX_PATH);
    if (nWide <= 0)
        return FALSE;
    for (int i = 0; i < nWide; ++i)
    {
        if (wszName[i] == L':' || wszName[i] == kFullWidthWonSign)
            return FALSE;
    }
    return !IsDeviceName(wszName, nWide);
}

BOOL IsFullFolderPath(const char* pszFolder)
{
    if (!FitsMaxPath(pszFolder))
        return FALSE;
    int nStart = FolderLevelsStart(pszFolder);
    if (nStart < 0)
        return FALSE;
    // The names of a UNC root are names too: a server or share "CON" is no folder either.
    int nAt = nStart == 3 ? 3 : 2;
    while (pszFolder[nAt] != '\0')
    {
        if (IsSeparator(pszFolder[nAt]))
        {
            ++nAt;
            continue;
        }
        int nEnd = NameEndAt(pszFolder, nAt);
        if (!IsPlainName(pszFolder + nAt, nEnd - nAt))
            return FALSE;
        nAt = nEnd;
    }
    return TRUE;
}
