// The one report of what a run could not do (InstallReport, gathered on the way through the
// pages), which the access page shows before the completion page. A run that did everything shows
// nothing.
#pragma once

#include "afx/afx.h"
#include "pages/SetupRun.h"

// Missing driver files named one a line, up to this many; more are named up to one line fewer,
// and a last line counts the others.
const int kMaxNamedDriverFiles = 5;

// The report's text, empty when nothing is missing. What is missing: the two sentences, then one
// line per missing thing, the driver files by name ("Driver\vlm_bus.sys"). A Setup.exe that
// another program holds open or runs: its line says so and to close it and install again, and
// the sentence on disk space and permissions is left out when it is all. A driver package
// written whole whose Setup.exe was not started otherwise: that the drivers are not installed and
// how to install them, running "<install folder>\Driver\Setup.exe" as an administrator.
CString InstallReportText(const InstallReport& report, const char* pszInstallFolder);

// Shows the report in a warning box owned by hOwner when something is missing, and waits until
// it is closed; shows nothing otherwise.
void ShowInstallReport(HWND hOwner, const InstallReport& report, const char* pszInstallFolder);
