// Install folder rules: the default folder, the drive-root rule and the folders created on the
// welcome page's "Next  >>".
#pragma once

#include "afx/afxstr.h"

extern const char kDefaultInstallFolder[];  // "C:\\KAVRINTO"

// The install folder for the folder text the user gave: a three-character text (a drive root
// such as D:\) gets the product folder name appended; any other text stands unchanged.
CString InstallFolderFor(const char* pszFolderText);

// The install folder's driver folder: the folder followed by "\\Driver", as it stands.
CString DriverFolderOf(const char* pszInstallFolder);

// Creates the install folder and then its driver folder, one level each; failures pass silently.
void CreateInstallFolders(const char* pszInstallFolder);
