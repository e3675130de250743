#include "tests/support/ChildProcess.h"

#include <vector>

#include "tests/support/Wait.h"

namespace harness {

CChildProcess::CChildProcess() : m_hProcess(NULL), m_dwProcessId(0) {}

CChildProcess::~CChildProcess()
{
    Terminate();
    Close();
}

bool CChildProcess::Start(const std::string& application, const std::string& commandLine,
                          DWORD dwCreationFlags, const char* pEnvironment,
                          const char* pszCurrentDir)
{
    if (IsRunning())
        return false;
    Close();

    // CreateProcessA may write into the command line: it gets a copy of its own.
    std::vector<char> commandBuffer(commandLine.begin(), commandLine.end());
    commandBuffer.push_back('\0');
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof(pi));
    if (!::CreateProcessA(application.c_str(), commandLine.empty() ? NULL : &commandBuffer[0], NULL,
                          NULL, FALSE, dwCreationFlags, (LPVOID)pEnvironment, pszCurrentDir, &si,
                          &pi))
        return false;
    ::CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
    m_dwProcessId = pi.dwProcessId;
    return true;
}

bool CChildProcess::IsRunning() const
{
    return m_hProcess != NULL && ::WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT;
}

bool CChildProcess::WaitForExit(DWORD timeoutMs, DWORD* pExitCode)
{
    if (m_hProcess == NULL || ::WaitForSingleObject(m_hProcess, timeoutMs) != WAIT_OBJECT_0)
        return false;
    DWORD dwExitCode = 0;
    ::GetExitCodeProcess(m_hProcess, &dwExitCode);
    if (pExitCode != NULL)
        *pExitCode = dwExitCode;
    return true;
}

void CChildProcess::Terminate(UINT nExitCode)
{
    if (IsRunning())
    {
        ::TerminateProcess(m_hProcess, nExitCode);
        ::WaitForSingleObject(m_hProcess, kExitWaitMs);
    }
}

void CChildProcess::Close()
{
    if (m_hProcess != NULL)
        ::CloseHandle(m_hProcess);
    m_hProcess = NULL;
    m_dwProcessId = 0;
}

}  // namespace harness
