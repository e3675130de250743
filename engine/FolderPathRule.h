// Which folder texts name a folder the same way on every Windows, whatever the current drive and
// folder of the process: full paths with plain names.
#pragma once

#include <windows.h>

// TRUE when pszFolder is a full path, a drive letter, a colon and a backslash ("D:\Tools"), or a
// UNC path "\\server\share...", and none of its names is one that Windows keeps or takes apart:
// a device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 and COM or LPT with a superscript
// 1, 2 or 3, in any letter case, also with an extension: "NUL.txt"), a name holding a colon (a
// stream of a file), or the full-width won sign (U+FFE6) that a Korean screen shows in place of
// a backslash. Relative, drive-relative ("D:", "D:Tools") and root-relative ("\Tools") texts
// depend on the current folder, and "\\?\" and "\\.\" name devices and raw paths: none is full.
// The text is narrow, in the ANSI code page, and fits MAX_PATH.
BOOL IsFullFolderPath(const char* pszFolder);

// Each folder level of the full path pszPath below its root, as the length in bytes of the text
// that names it, shallowest first, into pnEnds (room for nMaxEnds): "D:\A\B" gives 4 ("D:\A") and
// 6. Separators are backslashes and slashes; a doubled or trailing one adds no level. The number
// of levels; 0 for no full path root.
int FolderLevelEnds(const char* pszPath, int* pnEnds, int nMaxEnds);

// No path of MAX_PATH bytes has more levels than this.
const int kMaxFolderLevels = MAX_PATH / 2;
