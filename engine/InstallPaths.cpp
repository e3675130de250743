#include "engine/InstallPaths.h"

#include <string.h>

#include "engine/PayloadWriter.h"

const char kDefaultInstallFolder[] = "C:\\KAVRINTO";

CString InstallFolderFor(const char* pszFolderText)
{
    CString strFolder;
    if (strlen(pszFolderText) == 3)
        strFolder.Format("%sKAVRINTO", pszFolderText);
    else
        strFolder = pszFolderText;
    return strFolder;
}

CString DriverFolderOf(const char* pszInstallFolder)
{
    CString strFolder;
    strFolder.Format("%s\\Driver", pszInstallFolder);
    return strFolder;
}

// Creates one folder whose path fits a MAX_PATH buffer: no later step could hold a longer one.
static void CreateFolderThatFits(const char* pszFolder)
{
    if (FitsMaxPath(pszFolder))
        ::CreateDirectoryA(pszFolder, NULL);
}

void CreateInstallFolders(const char* pszInstallFolder)
{
    CreateFolderThatFits(pszInstallFolder);
    CreateFolderThatFits(DriverFolderOf(pszInstallFolder));
}

static BOOL IsFolder(const char* pszPath)
{
    DWORD dwAttributes = ::GetFileAttributesA(pszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL IsInstallFolderUsable(const char* pszInstallFolder)
{
    CString strDriverFolder = DriverFolderOf(pszInstallFolder);
    if (!FitsMaxPath(pszInstallFolder) || !FitsMaxPath(strDriverFolder) ||
        !IsFolder(pszInstallFolder) || !IsFolder(strDriverFolder))
        return FALSE;
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        const char* pszFolder = i < kDriverPackageItemCount ? (const char*)strDriverFolder
                                                             : pszInstallFolder;
        if (!PayloadPathFits(PayloadPathIn(pszFolder, g_payloadTable[i])))
            return FALSE;
    }
    return TRUE;
}
