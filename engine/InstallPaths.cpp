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

void CreateInstallFolders(const char* pszInstallFolder)
{
    ::CreateDirectoryA(pszInstallFolder, NULL);
    ::CreateDirectoryA(DriverFolderOf(pszInstallFolder), NULL);
}
