// Install folder rules: the default folder, the drive-root rule and the folders created on the
// welcome page's "Next  >>".
#pragma once

#include "afx/afxstr.h"
#include "engine/PathLimits.h"

extern const char kDefaultInstallFolder[];  // "C:\\KAVRINTO"

// The install folder for the folder text the user gave: a three-character text (a drive root
// such as D:\) gets the product folder name appended; any other text stands unchanged.
CString InstallFolderFor(const char* pszFolderText);

// The install folder's driver folder: the folder followed by "\\Driver", as it stands.
CString DriverFolderOf(const char* pszInstallFolder);

// TRUE when a run can install into pszInstallFolder: it and its driver folder exist as folders,
// and every file the run writes there fits MAX_PATH with its terminator, each driver-package file
// and the main program, with the temporary file written beside each. Checked once the folders
// were created: a name the system cannot create, or changes on the way (a trailing blank or dot
// dropped from the last name only), leaves the driver folder missing.
BOOL IsInstallFolderUsable(const char* pszInstallFolder);

// Creates the install folder and then its driver folder, one level each; failures pass silently.
// A path of MAX_PATH bytes or more is not created.
void CreateInstallFolders(const char* pszInstallFolder);
