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

// Writes item to pszPath, whole or not at all: into a temporary file in the same folder with one
// write, which then replaces the file of that name. A write that fails or stops short leaves no
// file of its own behind and the earlier file, if any, exactly as it was. A read-only or running
// file is not replaced; missing folders are not created; a path, or a temporary path beside it,
// that does not fit MAX_PATH is refused. TRUE only when the whole item stands at pszPath.
BOOL WritePayloadToPath(const char* pszPath, const PayloadItem& item);

// TRUE when pszPath and the temporary file that WritePayloadToPath writes beside it both fit
// MAX_PATH with their terminators.
BOOL PayloadPathFits(const char* pszPath);

// Removes, from the folder where WritePayloadToPath(pszPath) makes its temporary files, those
// that an earlier run left when it was ended in the middle of a write: files named as this
// writer names them ("kv", one to four hexadecimal digits, ".tmp", in any letter case) that no
// process holds open. Nothing else is touched; a file that cannot be deleted stays.
void RemoveStaleTemporaryFilesBeside(const char* pszPath);

// Puts the file pszNew in the place of pszPath, which may exist: in one step (MoveFileExA), or,
// where the system does not implement that (Windows 95 to Me), by ReplaceByRenames. FALSE, with
// both files as they were, when the file at pszPath cannot be replaced.
BOOL ReplaceWithFile(const char* pszNew, const char* pszPath);

// The same in three renames (MoveFileA): the earlier file steps aside under a temporary name
// beside it, the new one takes its name, and the earlier one is deleted, or put back when the new
// one could not take its place. Between the first two the name holds no file, never a cut one.
BOOL ReplaceByRenames(const char* pszNew, const char* pszPath);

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
