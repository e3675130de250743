// The installer under test as a process of the sandbox.
//
//   harness::CInstallerProcess installer;
//   ASSERT_TRUE(installer.Start({"KAVRINTO_STANDIN_EXIT=auto"}));
//   ...
//   DWORD dwExitCode;
//   ASSERT_TRUE(installer.WaitForExit(harness::kExitWaitMs, &dwExitCode));
//
// The built installer ($KAVRINTO_INSTALLER, a Unix path) is copied to
// C:\setup-under-test\KAVRINTOSetup.exe and started from there, with C:\setup-cwd as its current
// directory. The environment is the test process's own, without any KAVRINTO_STANDIN_* entry,
// plus the entries given to Start.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace harness {

// Where the harness runs the installer from.
std::string InstallerCopyPath();

class CInstallerProcess
{
public:
    // Copies the built installer into the prefix and starts it with extra "NAME=value"
    // environment entries. False when the copy or the start failed, or one is already running.
    bool Start(const std::vector<std::string>& extraEnvironment = std::vector<std::string>());

    DWORD Id() const { return m_process.Id(); }
    HANDLE Handle() const { return m_process.Handle(); }
    bool IsRunning() const { return m_process.IsRunning(); }

    // Waits up to timeoutMs for the process to end; true when it ended, with its exit code.
    bool WaitForExit(DWORD timeoutMs, DWORD* pExitCode)
    {
        return m_process.WaitForExit(timeoutMs, pExitCode);
    }

    // Ends the process when it is still running and waits for it.
    void Kill() { m_process.Terminate(); }

private:
    CChildProcess m_process;  // killed when still running as the owner goes
};

}  // namespace harness
