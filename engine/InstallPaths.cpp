#include "engine/InstallPaths.h"

#include "engine/FolderPathRule.h"
#include "engine/PayloadWriter.h"

const char kDefaultInstallFolder[] = "C:\\KAVRINTO";

// "D:\" and the like: a drive letter, a colon and a backslash, nothing more.
static BOOL IsDriveRoot(const char* pszText)
{
    char c = pszText[0];
    BOOL bLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return bLetter && pszText[1] == ':' && pszText[2] == '\\' && pszText[3] == '\0';
}

CString InstallFolderFor(const char* pszFolderText)
{
    CString strFolder;
    if (IsDriveRoot(pszFolderText))
        strFolder.Format("%sKAVRINTO", pszFolderText);
    else
        strFolder = pszFolderText;
    return strFolder;
}

const char kDriverFolderName[] = "Driver";

CString DriverFolderOf(const char* pszInstallFolder)
{
    CString strFolder;
    strFolder.Format("%s\\%s", pszInstallFolder, kDriverFolderName);
    return strFolder;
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

int CreateInstallFolders(const char* pszInstallFolder)
{
    CString strDriverFolder = DriverFolderOf(pszInstallFolder);
    // No later step could hold a longer path.
    if (!FitsMaxPath(strDriverFolder))
        return 0;
    int anEnds[kMaxFolderLevels];
    int nLevels = FolderLevelEnds(strDriverFolder, anEnds, kMaxFolderLevels);
    int nFirstMade = 0;
    for (int i = 0; i < nLevels; ++i)
    {
        CString strLevel = LevelOf(strDriverFolder, anEnds[i]);
        if (::CreateDirectoryA(strLevel, NULL))
        {
            if (nFirstMade == 0)
                nFirstMade = anEnds[i];
        }
        else if (!IsFolder(strLevel))
        {
            break;  // nothing below it can be made
        }
    }
    return nFirstMade;
}

void RemoveMadeFolders(const char* pszInstallFolder, int nFirstMadeLength)
{
    if (nFirstMadeLength == 0)
        return;
    CString strDriverFolder = DriverFolderOf(pszInstallFolder);
    int anEnds[kMaxFolderLevels];
    int nLevels = FolderLevelEnds(strDriverFolder, anEnds, kMaxFolderLevels);
    for (int i = nLevels - 1; i >= 0 && anEnds[i] >= nFirstMadeLength; --i)
    {
        // A level that holds something now keeps those above it too; one that was never made
        // is passed over.
        CString strLevel = LevelOf(strDriverFolder, anEnds[i]);
        if (!::RemoveDirectoryA(strLevel) && IsFolder(strLevel))
            break;
    }
}

BOOL DoInstallFilesFit(const char* pszInstallFolder)
{
    CString strDriverFolder = DriverFolderOf(pszInstallFolder);
    if (!FitsMaxPath(pszInstallFolder) || !FitsMaxPath(strDriverFolder))
        return FALSE;
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        const char* pszFolder =
            i < kDriverPackageItemCount ? (const char*)strDriverFolder : pszInstallFolder;
        if (!PayloadPathFits(PayloadPathIn(pszFolder, g_payloadTable[i])))
            return FALSE;
    }
    return TRUE;
}

BOOL IsInstallFolderUsable(const char* pszInstallFolder)
{
    return DoInstallFilesFit(pszInstallFolder) && IsFolder(pszInstallFolder) &&
           IsFolder(DriverFolderOf(pszInstallFolder));
}

BOOL MakeInstallFolders(const char* pszInstallFolder)
{
    if (!IsFullFolderPath(pszInstallFolder) || !DoInstallFilesFit(pszInstallFolder))
        return FALSE;
    int nFirstMade = CreateInstallFolders(pszInstallFolder);
    if (IsInstallFolderUsable(pszInstallFolder))
        return TRUE;
    RemoveMadeFolders(pszInstallFolder, nFirstMade);
    return FALSE;
}
