// The install folder, from the folder text the user gave to the folders on disk: it judges the
// text, resolves it as Windows resolves a full path, sizes it for every file a run writes there,
// makes its missing levels and its driver folder, and removes again the levels it made itself.
// MakeInstallFolder does all of it; the other operations are its steps.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"

extern const char kDefaultInstallFolder[];  // "C:\\KAVRINTO"

// The driver folder's name below the install folder: "Driver".
extern const char kDriverFolderName[];

// The install folder's driver folder: the folder followed by "\\Driver".
CString DriverFolderOf(const char* pszInstallFolder);

// What becomes of a folder text, in the order in which the reasons are judged: the first that
// applies is the one given.
enum InstallFolderVerdict
{
    kFolderTaken,         // made (or there already), with its driver folder
    kFolderNotFullPath,   // no full path: it would depend on the current drive or folder
    kFolderReservedName,  // a name Windows keeps for a device, or a colon past the drive
    kFolderTooLong,       // a file the run writes there would not fit MAX_PATH
    kFolderNotMade        // a level could not be made, or no folder a run can write into came
};

struct InstallFolderResult
{
    InstallFolderVerdict eVerdict;
    // The install folder as resolved, the drive-root rule applied; the text as it was given when
    // it is no full path, holds a reserved name or cannot be resolved within MAX_PATH.
    CString strFolder;
    // kFolderNotMade: the system's error code of the step that stopped it; 0 when none is known.
    DWORD dwError;
};

// Takes a folder text to the install folder of a run: judges pszFolderText, resolves it, makes the
// folder's missing levels and its driver folder. Refused, it leaves no level that it made:
// those go again, deepest first, while they are empty; a folder that stood before is never
// removed. Nothing is made for a text refused before the making.
InstallFolderResult MakeInstallFolder(const char* pszFolderText);

// The steps, for their tests.

// Judges the form and the names of a folder text, before anything else: kFolderNotFullPath unless
// it is a drive letter, a colon and a backslash ("D:\Tools"), or a UNC path "\\server\share...",
// with no full-width won sign (U+FFE6) anywhere, which a Korean screen shows in place of a
// backslash but is none. Relative, drive-relative ("D:", "D:Tools") and root-relative ("\Tools")
// texts depend on the current folder, and "\\?\" and "\\.\" name devices and raw paths. Then
// kFolderReservedName when any of its names, those that ".." takes back included, is a device
// name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 and COM or LPT with a superscript 1, 2 or
// 3, in any letter case, also with an extension: "NUL.txt") or holds a colon (a stream of a file).
// kFolderTaken otherwise. The text is narrow, in the ANSI code page, of any length.
InstallFolderVerdict JudgeFolderText(const char* pszFolderText);

// Resolves a text that JudgeFolderText took as Windows resolves a full path (GetFullPathNameA):
// "." levels dropped, ".." levels taken back but never past the drive or share root, slashes
// made backslashes, repeated ones folded, trailing blanks and dots of the last name dropped. A
// trailing backslash is dropped too, but the root's; then a drive root gets the product folder:
// "D:\", "D:\." and "D:\.." give "D:\KAVRINTO". FALSE when the text or the result does not fit
// MAX_PATH.
BOOL ResolveInstallFolder(const char* pszFolderText, CString& strInstallFolder);

// The longest name of a file the run writes into the install folder or its driver folder: the
// payload items' names ("VLM_Uninstall.exe") and the payload writer's temporary files beside
// them, which the writer keeps no longer than this.
const size_t kLongestNameInInstallFolder = 17;

// TRUE when every file the run writes into the resolved install folder fits MAX_PATH with its
// terminator: "<folder>\Driver\" or "<folder>\" and a name of kLongestNameInInstallFolder bytes.
BOOL DoInstallFilesFit(const char* pszInstallFolder);

// No path of MAX_PATH bytes has more levels than this.
const int kMaxFolderLevels = MAX_PATH / 2;

// The levels of a resolved path below its root, as the length in bytes of the text that names
// each, shallowest first: "D:\A\B" gives 4 ("D:\A") and 6. The number of levels; 0 for a root,
// or for no full path. At most nMaxEnds are given.
int FolderLevelEnds(const char* pszPath, int* pnEnds, int nMaxEnds);

// The levels one CreateInstallFolders made, by their ends in strDriverFolder, shallowest first.
struct MadeFolders
{
    CString strDriverFolder;
    int nMade;
    int anEnds[kMaxFolderLevels];
};

// Makes every missing level of the resolved install folder and then its driver folder, and notes
// in *pMade each level that it made itself. Stops at the first level that neither exists as a
// folder nor can be made; its error code then, 0 when every level is there.
DWORD CreateInstallFolders(const char* pszInstallFolder, MadeFolders* pMade);

// Removes the levels in made, deepest first, as long as each is empty: whatever another program
// put there meanwhile stays, with the levels above it.
void RemoveMadeFolders(const MadeFolders& made);

// TRUE when a run can install into the resolved install folder: it and its driver folder are
// folders, and every file the run writes there fits (DoInstallFilesFit).
BOOL IsInstallFolderUsable(const char* pszInstallFolder);
