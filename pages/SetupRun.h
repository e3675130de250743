// The state of one run of the installer, which the pages share: the install folder and what the
// run could not do so far. The application object is the one run (CSetupApp derives from
// CSetupRun); the pages reach it through GetSetupRun.
#pragma once

#include <string.h>

#include "afx/afxwin.h"

// What a run could not do, gathered on the way through the pages; the access page reports it
// before the completion page. A run that did everything shows nothing.
struct InstallReport
{
    DWORD dwDriverFilesMissing;   // bit i: driver-package item i is not whole in the driver folder
    BOOL bDriverSetupNotStarted;  // Setup.exe was not started
    BOOL bProgramMissing;         // KAVRINTO.exe is not whole in the install folder
    BOOL bShortcutMissing;        // no desktop shortcut was saved
    BOOL bSettingNotStored;       // "FilePath" or "USB Downloader" was not stored
    BOOL bDriverSetupInUse;       // another program holds Setup.exe open or runs it
};

class CSetupRun : public CWinApp
{
public:
    CSetupRun() { memset(&m_report, 0, sizeof(m_report)); }

    // The current install folder, narrow text; set by the welcome page, read by the later pages.
    CString m_strInstallFolder;

    // What the run could not do so far.
    InstallReport m_report;

    // The run now waits for the program of the given process id (the driver setup program), or
    // for none (0). The application tells a second start of the installer; nothing by default.
    virtual void OnAwaitedProgram(DWORD) {}
};

inline CSetupRun* GetSetupRun()
{
    return static_cast<CSetupRun*>(AfxGetApp());
}
