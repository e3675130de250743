// One installer at a time in a logon session: two would write the same folders and settings, and
// the second could not replace a Setup.exe that the first is running.
#pragma once

#include <windows.h>

// Claims the session's one place for a running installer, for the rest of this process. FALSE
// when another installer holds it. TRUE as well when no claim can be made at all (the system
// makes no named object for it), so that the installer then runs as it always did. On a system
// without session namespaces (Windows 9x, NT 4.0) the claim holds for the whole system.
BOOL ClaimOnlyInstallerInSession();

// Tells a later start that this installer waits for the program dwProcessId (the driver setup
// program), whose window is then the one to bring forward; 0 once it waits for none.
void PublishAwaitedProgram(DWORD dwProcessId);

// Brings the running installer's frontmost visible window (its page, or what stands in front of
// the page: a message box, the folder browser) to the front, restored when it is minimised; while
// that installer waits for the driver setup program, that program's frontmost visible window.
// While that installer is still starting and shows nothing yet, or is inside an installation
// step and does not answer, waits a few seconds for it, and then leaves the windows as they are.
// Shows and writes nothing itself.
void BringRunningInstallerToFront();
