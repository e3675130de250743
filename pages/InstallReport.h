// What a run could not do, gathered on the way through the pages, and the one report of it that
// the access page shows before the completion page. A run that did everything shows nothing.
#pragma once

#include "afx/afx.h"

struct InstallReport
{
    int nDriverFilesMissing;      // driver-package items not whole in the driver folder, of 21
    BOOL bDriverSetupNotStarted;  // Setup.exe was not started
    BOOL bProgramMissing;         // KAVRINTO.exe is not whole in the install folder
    BOOL bShortcutMissing;        // no desktop shortcut was saved
    BOOL bSettingNotStored;       // "FilePath" or "USB Downloader" was not stored
};

// The report's text: what happened, what to do, and one line per missing thing; empty when
// nothing is missing.
CString MissingItemsText(const InstallReport& report);

// Shows the report in a warning box owned by hOwner when something is missing, and waits until
// it is closed; shows nothing otherwise.
void ShowMissingItems(HWND hOwner, const InstallReport& report);
