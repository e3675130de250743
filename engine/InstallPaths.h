// Install folder rules: the default folder, the drive-root rule and the folders made on the
// welcome page's "Next  >>".
#pragma once

#include "afx/afxstr.h"
#include "engine/PathLimits.h"

extern const char kDefaultInstallFolder[];  // "C:\\KAVRINTO"

// The install folder for the folder text the user gave: a drive root ("D:\") gets the product
// folder name appended; any other text stands unchanged.
CString InstallFolderFor(const char* pszFolderText);

// The driver folder's name below the install folder: "Driver".
extern const char kDriverFolderName[];

// The install folder's driver folder: the folder followed by "\\Driver", as it stands.
CString DriverFolderOf(const char* pszInstallFolder);

// TRUE when every file the run writes into pszInstallFolder fits MAX_PATH with its terminator,
// each driver-package file and the main program, with the temporary file written beside each.
BOOL DoInstallFilesFit(const char* pszInstallFolder);

// TRUE when a run can install into pszInstallFolder: it and its driver folder exist as folders,
// and every file the run writes there fits (DoInstallFilesFit). Checked once the folders were
// made: a name the system cannot create, or changes on the way (a trailing blank or dot dropped
// from the last name only), leaves the driver folder missing.
BOOL IsInstallFolderUsable(const char* pszInstallFolder);

// Makes every missing level of the install folder and then its driver folder. Returns the
// length in bytes of the shallowest level it made, counted in the driver folder's path, 0 when
// it made none: for RemoveMadeFolders. Stops at the first level that neither exists nor can be
// made. pszInstallFolder is a full path (IsFullFolderPath).
int CreateInstallFolders(const char* pszInstallFolder);

// Removes, deepest first, the folders that CreateInstallFolders made for pszInstallFolder as long
// as each is empty: whatever another program put there meanwhile stays, with the folders above.
void RemoveMadeFolders(const char* pszInstallFolder, int nFirstMadeLength);

// The welcome page's preparation of the install folder: TRUE when it is a full path, every file
// fits and the folders are there (made as needed). Otherwise FALSE, with every folder it made
// removed again, and nothing made at all for a text that is no full path or too long.
BOOL MakeInstallFolders(const char* pszInstallFolder);
