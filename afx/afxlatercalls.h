// afxlatercalls.h - system calls that came with a later Windows than the oldest the installer
// runs on, each with what stands in for it where the system lacks it.
//
//   HWND hRoot = AfxGetRootWindow(pMsg->hwnd);     // GetAncestor(GA_ROOT), or up the parents
//   RECT work;
//   if (AfxGetWorkAreaNear(wanted, &work)) ...     // the nearest monitor's, or the screen's
//   ::CreateMutexA(NULL, FALSE, AfxSessionObjectName("Local\\Name"));
//   if (!AfxSetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) AfxSetDllDirectory("");
//
// None of these calls is imported: Windows' loader refuses a whole image that imports one function
// its system DLL lacks, and the user sees only Windows' error. Each is looked up by name in its
// system DLL, which the image's imports have already loaded, the first time it is needed; the
// answer is kept. Tests make the lookups fail (AfxSetLaterCallLookup) to reach the stand-ins.
#pragma once

#include <windows.h>

// The top-level window that holds hWnd, hWnd itself when it is one; NULL for no window. Where
// GetAncestor is missing (documented from Windows 2000 on), the parent chain is walked up for as
// long as the window is a child (WS_CHILD), as GA_ROOT does; an owner is not a parent.
HWND AfxGetRootWindow(HWND hWnd);

// The work area (the screen without the taskbar) of the monitor nearest to rect. Where
// MonitorFromRect or GetMonitorInfoA is missing (Windows 95, NT 4.0: one monitor only), the
// work area of the screen (SystemParametersInfoA with SPI_GETWORKAREA). FALSE when the system
// gives none.
BOOL AfxGetWorkAreaNear(const RECT& rect, RECT* pWork);

// An object name "Local\..." as the system takes it: whole where the system has object namespaces,
// without its "Local\" where it has none (Windows 9x and NT 4.0, whose object names may not hold a
// backslash). Points into pszLocalName.
const char* AfxSessionObjectName(const char* pszLocalName);

// The system's version as GetVersionExA reports it, asked once, in the form that every Windows
// takes (OSVERSIONINFOA: Windows 95 and NT 4.0 before SP6 refuse the EX form); all zero but its
// size field when the system reports none.
const OSVERSIONINFOA& AfxGetSystemVersion();

// Whether a system of this version has object namespaces ("Local\", "Global\"): Windows NT 5.0
// (2000) and later.
BOOL AfxHasObjectNamespaces(const OSVERSIONINFOA& version);

// The default search for DLLs loaded on demand, SetDefaultDllDirectories(dwDirectoryFlags):
// documented from Windows 8 on, and on Windows Vista and 7 with update KB2533623. FALSE where the
// system lacks it or it fails.
BOOL AfxSetDefaultDllDirectories(DWORD dwDirectoryFlags);

// The folder searched for DLLs after the program's own, SetDllDirectoryA(pszPath); the empty text
// takes the current directory out of the search. Documented from Windows XP SP1 on. FALSE where
// the system lacks it or it fails.
BOOL AfxSetDllDirectory(const char* pszPath);

// The lookup of a later call: its address in the loaded system DLL pszModule, NULL for none.
typedef FARPROC (*AFX_LATER_CALL_LOOKUP)(const char* pszModule, const char* pszName);

// Replaces the lookup, for tests (NULL: the system's own again) and forgets what was looked up,
// so that every later call is looked up again through the new one.
void AfxSetLaterCallLookup(AFX_LATER_CALL_LOOKUP pfnLookup);
