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

// TRUE when the MAX_PATH buffer that a system call filled holds a text that ends inside it. Some
// calls fill all 260 bytes without a terminator for a path too long for the buffer in code page
// 949 (two bytes for each Korean character); such a buffer holds no path.
BOOL HoldsTerminatedPath(const char* pBuffer);

// Creates the install folder and then its driver folder, one level each; failures pass silently.
// A path of MAX_PATH bytes or more is not created.
void CreateInstallFolders(const char* pszInstallFolder);
