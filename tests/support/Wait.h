// Waiting for a condition instead of sleeping: the harness's one way to let time pass.
//
//   bool bShown = harness::WaitUntil([&] { return IsWindowVisible(hPage) != 0; });
//   bool bGone  = harness::WaitUntil([&] { return !PathExists(p); }, 5000);
#pragma once

#include <windows.h>

#include <functional>

namespace harness {

// Bound for a window, a file or a value to appear or change.
const DWORD kWaitMs = 30000;
// Bound for a process to end once it has been asked to.
const DWORD kExitWaitMs = 60000;
// Bound for the driver installation behind the driver page's "Next  >>" and the main program
// installation behind the access page's: both write files and may be slow on a cold prefix.
const DWORD kInstallWaitMs = 120000;
// Interval between two tests of a condition.
const DWORD kPollMs = 50;
// Interval for a condition that comes within a round trip to the installer's thread (a flush of
// what it was posted or given): a test of it costs little, and a key pressed waits for three.
const DWORD kQuickPollMs = 5;

// Tests condition at once and then every pollMs until it is true or timeoutMs have passed.
// True when the condition came true in time.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kWaitMs,
               DWORD pollMs = kPollMs);

// Waits until elapsedMs have passed on the system's clock since dwStart (a GetTickCount value),
// to the millisecond: for input paced as a user gives it, and for a time that the installer
// counts itself. A condition on time, never a pause for something else to happen.
void WaitForClock(DWORD dwStart, DWORD elapsedMs);

}  // namespace harness
