#include "engine/InstallPaths.h"

#include <string.h>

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

BOOL HoldsTerminatedPath(const char* pBuffer)
{
    for (int i = 0; i < MAX_PATH; ++i)
    {
        if (pBuffer[i] == '\0')
            return TRUE;
    }
    return FALSE;
}

// Creates one folder whose path fits a MAX_PATH buffer, counted in bytes of the ANSI code page:
// the system may take a longer Korean path, whose UTF-16 form is shorter, and no later step could
// hold it.
static void CreateFolderThatFits(const char* pszFolder)
{
    if (strlen(pszFolder) < MAX_PATH)
        ::CreateDirectoryA(pszFolder, NULL);
}

void CreateInstallFolders(const char* pszInstallFolder)
{
    CreateFolderThatFits(pszInstallFolder);
    CreateFolderThatFits(DriverFolderOf(pszInstallFolder));
}
