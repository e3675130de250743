// A process that a test starts, owned until it ends: never left running when the owner goes.
//
//   harness::CChildProcess helper;
//   ASSERT_TRUE(helper.Start("C:\\tools\\hold_file.exe", "\"C:\\tools\\hold_file.exe\" x"));
//   DWORD dwExitCode;
//   EXPECT_TRUE(helper.WaitForExit(harness::kExitWaitMs, &dwExitCode));
//   // or helper.Terminate(); the destructor terminates it when it still runs
#pragma once

#include <windows.h>

#include <string>

namespace harness {

class CChildProcess
{
public:
    CChildProcess();
    ~CChildProcess();  // terminates a process that still runs, then lets go of it

    // Starts application with commandLine (empty: none, the system passes the name alone), the
    // creation flags, an environment block (NULL: this process's) and a current directory
    // (NULL: this process's). False when it did not start, or the one owned still runs.
    bool Start(const std::string& application, const std::string& commandLine = std::string(),
               DWORD dwCreationFlags = 0, const char* pEnvironment = NULL,
               const char* pszCurrentDir = NULL);

    HANDLE Handle() const { return m_hProcess; }
    DWORD Id() const { return m_dwProcessId; }
    bool IsRunning() const;

    // Waits up to timeoutMs for the process to end; true when it ended, with its exit code
    // (pExitCode may be NULL).
    bool WaitForExit(DWORD timeoutMs, DWORD* pExitCode);

    // Ends the process with nExitCode when it still runs, and waits for it to be gone.
    void Terminate(UINT nExitCode = 1);

private:
    CChildProcess(const CChildProcess&);
    CChildProcess& operator=(const CChildProcess&);

    void Close();

    HANDLE m_hProcess;
    DWORD m_dwProcessId;
};

}  // namespace harness
