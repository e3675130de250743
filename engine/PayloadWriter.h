// Writes payload items to disk, byte for byte, straight from the program image, and tells a file
// that holds an item whole from one that does not.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "payload/PayloadTable.h"

// The step that puts an item's bytes into its open file, with WriteFile's signature and meaning.
// The product keeps ::WriteFile here; a test puts in a step that fails or stops short.
typedef BOOL(WINAPI* PayloadWriteStep)(HANDLE hFile, LPCVOID pBuffer, DWORD nToWrite,
                                       LPDWORD pnWritten, LPOVERLAPPED pOverlapped);
extern PayloadWriteStep g_pfnPayloadWriteStep;

// The steps that put a written file in its place: the one-step replacement (MoveFileExA's
// signature and meaning) and the rename of the systems that do not implement it (MoveFileA's).
// The product keeps ::MoveFileExA and ::MoveFileA; a test puts in steps that fail, or a
// replacement that is not implemented, as on Windows 9x.
typedef BOOL(WINAPI* PayloadReplaceStep)(LPCSTR pszExisting, LPCSTR pszNew, DWORD dwFlags);
typedef BOOL(WINAPI* PayloadRenameStep)(LPCSTR pszExisting, LPCSTR pszNew);
extern PayloadReplaceStep g_pfnPayloadReplaceStep;
extern PayloadRenameStep g_pfnPayloadRenameStep;

// The two names that an item's write uses beside the item's file, each the item's own and
// holding the product's name, so that no other program makes them: the temporary file that the
// new bytes are written into ("~KAVRINTO-07.tmp" for item 7 of the payload table), and the name
// that the earlier file steps aside to while renames put the new one in its place
// ("~KAVRINTO-07.old", Windows 9x only). These are the only names the writer ever deletes, and
// only beside the item's own file. Both are kTemporaryNameLength bytes: no longer than the
// longest item name ("VLM_Uninstall.exe", 17), so that wherever the items fit, these fit too.
// Empty for an item that is not in the payload table.
const size_t kTemporaryNameLength = 16;
CString TemporaryFileName(const PayloadItem& item);
CString SetAsideFileName(const PayloadItem& item);

// Writes item to pszPath, whole or not at all: into the item's temporary file beside it with one
// write, which then replaces the file of that name. First the item's two names beside pszPath
// are cleared of what a run ended in the middle of this write left (RemoveWriteLeftovers). A
// write that fails or stops short leaves no file of its own behind and the earlier file, if any,
// under its own name as it was. A read-only or running file is not replaced; missing folders are
// not created; a path, or a temporary path beside it, that does not fit MAX_PATH is refused, and
// so is the write while the temporary name holds a file that another process keeps open. TRUE
// only when the whole item stands at pszPath.
BOOL WritePayloadToPath(const char* pszPath, const PayloadItem& item);

// TRUE when pszPath and the temporary files that WritePayloadToPath writes beside it all fit
// MAX_PATH with their terminators.
BOOL PayloadPathFits(const char* pszPath);

// What an earlier write of item to pszPath left there when its run was ended in the middle of it,
// under the item's two names beside pszPath and nowhere else: the temporary file is deleted; the
// earlier file that stepped aside goes back under its own name while nothing stands there, or is
// deleted once the item stands whole under its name (only that deletion was left to do); beside
// any other file it stays. A file that another process holds open stays as it is, and so does
// every file of any other name.
void RemoveWriteLeftovers(const char* pszPath, const PayloadItem& item);

// Puts the file pszNew in the place of pszPath, which may exist: in one step (MoveFileExA), or,
// where the system does not implement that (Windows 95 to Me), by ReplaceByRenames with pszAside.
// FALSE, with both files as they were, when the file at pszPath cannot be replaced.
BOOL ReplaceWithFile(const char* pszNew, const char* pszPath, const char* pszAside);

// The same in renames (MoveFileA, which never replaces a file): the earlier file steps aside to
// pszAside, which must be free, the new one takes its name, and the earlier one is deleted. When
// the new one cannot take its place, the earlier one is put back: FALSE, the earlier file under
// its own name, or, where even that rename fails, still at pszAside, where the next write of the
// item puts it back. Between the first two renames the name holds no file, never a cut one. TRUE
// when the new file stands at pszPath; a failed deletion then leaves the earlier file at
// pszAside, which the next write of the item deletes.
BOOL ReplaceByRenames(const char* pszNew, const char* pszPath, const char* pszAside);

// "<base name>.<extension>".
CString PayloadFileName(const PayloadItem& item);

// "<folder>\<base name>.<extension>", the folder text as it stands (a trailing backslash gives two
// in a row).
CString PayloadPathIn(const char* pszFolder, const PayloadItem& item);

// Writes item into pszFolder under PayloadPathIn. TRUE only when the whole item was written.
BOOL WritePayloadFile(const char* pszFolder, const PayloadItem& item);

// TRUE when the open file (read access) holds exactly item's bytes, no more and no fewer.
BOOL FileHoldsPayloadItem(HANDLE hFile, const PayloadItem& item);

// TRUE when the file at pszPath holds exactly item's bytes, also while another program holds it
// open for reading or writing.
BOOL IsPayloadFileWhole(const char* pszPath, const PayloadItem& item);

// Opens the file at pszPath for reading and shares reading alone: while the handle is held,
// nobody can write, replace or delete the file. INVALID_HANDLE_VALUE when it cannot be opened.
HANDLE OpenPayloadFileForCheck(const char* pszPath);
