// The benchmark's probe: runs our installer and the NSIS comparison installer in turn, each as a
// scripted install with the default folder, and the floor program (one dialog, no install), and
// writes one line of measurements per run.
//
//   InstallerProbe.exe RESULTS.tsv RUNS WARMUPS OURS.exe NSIS.exe PAYLOAD_FOLDER STANDIN_LOG
//                      FLOOR.exe
//
// Order: WARMUPS runs of each (ours, NSIS, floor, ...), then RUNS of each, alternating. Before
// every run the install is cleared; after it, it is checked (files, settings, shortcut, and one
// more start of the driver setup stand-in in its log); the floor program installs nothing and is
// only started, timed and ended from its dialog. Per run, from just before CreateProcess
// (QueryPerformanceCounter):
//   first page  the first visible top-level window of the process
//   install     the completion page, after clicking through the pages as a user would
//   pages       when each page of the scripted run appeared
//   peak        PeakWorkingSetSize of the process, read just before it is told to end
//   double-click the double-click time (GetDoubleClickTime) of the desktop the runs share: our
//               installer waits it out after "Next  >>" on the driver page before it starts the
//               driver setup program
// The stand-in ends at once: KAVRINTO_STANDIN_EXIT=auto is in the environment both inherit.
// Exit code 0 when every run completed and checked out.
#include <windows.h>
#include <psapi.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "InstallState.h"
#include "ProbeWindows.h"

namespace {

const DWORD kPageWaitMs = 60000;
const DWORD kExitWaitMs = 10000;

// One page of a scripted run: the window to wait for and the button to click on it.
struct CStep
{
    probe::CWindowMatch window;
    int nButtonId;
};

// An installer and how to click through it; the last step's window is its completion page,
// and that step's button ends the installer.
struct CInstaller
{
    const char* pszLabel;
    std::string path;
    std::vector<CStep> steps;
    bool bInstalls;  // false for the floor program: no install to check
};

struct CRunResult
{
    double firstPageMs;
    double installMs;
    std::string stepTimes;  // when each page appeared, in ms, separated by '/'
    SIZE_T nPeakWorkingSet;
    DWORD dwExitCode;
    std::string problem;  // empty when the run completed and the install checked out
};

CInstaller OurInstaller(const std::string& path)
{
    CInstaller installer = {"ours", path, std::vector<CStep>(), true};
    CStep welcome = {probe::CWindowMatch("KAVRINTO Setup - Welcome!!"), 1002};
    CStep driver = {probe::CWindowMatch("KAVRINTO - Driver Setup"), 1002};
    CStep access = {probe::CWindowMatch("KAVRINTO - Password"), 1005};
    CStep done = {probe::CWindowMatch("KAVRINTO - Setup success!!"), 1011};
    installer.steps.push_back(welcome);
    installer.steps.push_back(driver);
    installer.steps.push_back(access);
    installer.steps.push_back(done);
    return installer;
}

// NSIS names each page in the caption after "<Name> Setup: "; its next button is IDOK, which
// reads "Close" on the completed page.
CInstaller NsisInstaller(const std::string& path)
{
    CInstaller installer = {"nsis", path, std::vector<CStep>(), true};
    CStep folder = {probe::CWindowMatch(" Setup: Installation Folder", true), IDOK};
    CStep done = {probe::CWindowMatch(" Setup: Completed", true), IDOK};
    installer.steps.push_back(folder);
    installer.steps.push_back(done);
    return installer;
}

// The floor program: its one dialog, ended by "OK".
CInstaller FloorProgram(const std::string& path)
{
    CInstaller floor = {"floor", path, std::vector<CStep>(), false};
    CStep dialog = {probe::CWindowMatch("Benchmark floor"), IDOK};
    floor.steps.push_back(dialog);
    return floor;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The lines of the stand-in's log; the last one, if any, in *pLastLine.
int CountLogLines(const std::string& logPath, std::string* pLastLine)
{
    pLastLine->clear();
    HANDLE hLog = ::CreateFileA(logPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                NULL, OPEN_EXISTING, 0, NULL);
    if (hLog == INVALID_HANDLE_VALUE)
        return 0;
    std::string text;
    char buffer[4096];
    DWORD nRead = 0;
    while (::ReadFile(hLog, buffer, sizeof(buffer), &nRead, NULL) && nRead > 0)
        text.append(buffer, nRead);
    ::CloseHandle(hLog);

    int nLines = 0;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos;
         start = end + 2, end = text.find("\r\n", start))
    {
        *pLastLine = text.substr(start, end - start);
        ++nLines;
    }
    return nLines;
}

class CTimer
{
public:
    CTimer()
    {
        ::QueryPerformanceFrequency(&m_frequency);
        ::QueryPerformanceCounter(&m_start);
    }
    double ElapsedMs() const
    {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        return (double)(now.QuadPart - m_start.QuadPart) * 1000.0 / (double)m_frequency.QuadPart;
    }

private:
    LARGE_INTEGER m_frequency;
    LARGE_INTEGER m_start;
};

// Starts the installer, clicks through it to its completion page and ends it there.
bool DriveInstaller(const CInstaller& installer, CRunResult* pResult)
{
    std::string commandLine = "\"" + installer.path + "\"";
    std::vector<char> command(commandLine.begin(), commandLine.end());
    command.push_back('\0');
    std::string folder = FolderOf(installer.path);
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof(pi));

    CTimer timer;
    if (!::CreateProcessA(installer.path.c_str(), &command[0], NULL, NULL, FALSE, 0, NULL,
                          folder.c_str(), &si, &pi))
    {
        pResult->problem = "cannot start " + installer.path;
        return false;
    }
    ::CloseHandle(pi.hThread);

    HWND hFirst =
        probe::WaitForWindow(pi.hProcess, pi.dwProcessId, probe::CWindowMatch(), kPageWaitMs);
    pResult->firstPageMs = timer.ElapsedMs();
    HWND hPage = NULL;
    if (hFirst == NULL)
        pResult->problem = "no window appeared";
    for (size_t i = 0; i < installer.steps.size() && pResult->problem.empty(); ++i)
    {
        const CStep& step = installer.steps[i];
        hPage = probe::WaitForWindow(pi.hProcess, pi.dwProcessId, step.window, kPageWaitMs);
        double shownMs = timer.ElapsedMs();
        pResult->installMs = shownMs;
        if (hPage == NULL)
            pResult->problem =
                std::string("the page \"") + step.window.pszCaption + "\" did not appear";
        else if (i + 1 < installer.steps.size() && !probe::ClickButton(hPage, step.nButtonId))
            pResult->problem =
                std::string("the page \"") + step.window.pszCaption + "\" has no button to click";
        char szTime[32];
        sprintf(szTime, i == 0 ? "%.1f" : "/%.1f", shownMs);
        pResult->stepTimes += szTime;
    }

    PROCESS_MEMORY_COUNTERS counters;
    ZeroMemory(&counters, sizeof(counters));
    counters.cb = sizeof(counters);
    if (::GetProcessMemoryInfo(pi.hProcess, &counters, sizeof(counters)))
        pResult->nPeakWorkingSet = counters.PeakWorkingSetSize;
    else if (pResult->problem.empty())
        pResult->problem = "GetProcessMemoryInfo failed";

    if (hPage != NULL && pResult->problem.empty())
        probe::ClickButton(hPage, installer.steps.back().nButtonId);
    if (::WaitForSingleObject(pi.hProcess, pResult->problem.empty() ? kExitWaitMs : 0) !=
        WAIT_OBJECT_0)
    {
        if (pResult->problem.empty())
            pResult->problem = "the installer did not end from its completion page";
        ::TerminateProcess(pi.hProcess, 1);
        ::WaitForSingleObject(pi.hProcess, kExitWaitMs);
    }
    ::GetExitCodeProcess(pi.hProcess, &pResult->dwExitCode);
    ::CloseHandle(pi.hProcess);
    return pResult->problem.empty();
}

bool RunOnce(const CInstaller& installer, const std::string& payloadFolder,
             const std::string& logPath, CRunResult* pResult)
{
    pResult->firstPageMs = 0;
    pResult->installMs = 0;
    pResult->nPeakWorkingSet = 0;
    pResult->dwExitCode = 0;
    pResult->stepTimes.clear();
    pResult->problem.clear();
    if (!probe::ClearInstallation(&pResult->problem))
        return false;
    std::string lastLine;
    int nStartsBefore = CountLogLines(logPath, &lastLine);

    if (!DriveInstaller(installer, pResult))
        return false;
    if (pResult->dwExitCode != 0)
    {
        pResult->problem = "the installer ended with a nonzero exit code";
        return false;
    }
    if (!installer.bInstalls)
        return true;
    if (CountLogLines(logPath, &lastLine) != nStartsBefore + 1)
        pResult->problem = "the driver setup program was not started exactly once";
    else if (lastLine.size() < 9 || lastLine.compare(lastLine.size() - 9, 9, "\tcomplete") != 0)
        pResult->problem = "the driver setup program found the driver package incomplete";
    else
        probe::CheckInstallation(payloadFolder.c_str(), &pResult->problem);
    return pResult->problem.empty();
}

void WriteResult(FILE* pResults, const CInstaller& installer, int nRun, bool bWarmup,
                 const CRunResult& result)
{
    fprintf(pResults, "%s\t%d\t%d\t%.3f\t%.3f\t%lu\t%lu\t%u\t%s\t%s\n", installer.pszLabel, nRun,
            bWarmup ? 1 : 0, result.firstPageMs, result.installMs,
            (unsigned long)result.nPeakWorkingSet, (unsigned long)result.dwExitCode,
            ::GetDoubleClickTime(), result.stepTimes.c_str(),
            result.problem.empty() ? "ok" : result.problem.c_str());
    fflush(pResults);
    printf("%-4s %s %2d: first page %7.1f ms, install %7.1f ms, peak working set %6lu KiB"
           " (pages at %s ms)%s%s\n",
           installer.pszLabel, bWarmup ? "warm-up" : "run    ", nRun, result.firstPageMs,
           result.installMs, (unsigned long)(result.nPeakWorkingSet / 1024),
           result.stepTimes.c_str(),
           result.problem.empty() ? "" : "  FAILED: ", result.problem.c_str());
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 9)
    {
        fprintf(stderr, "usage: InstallerProbe RESULTS.tsv RUNS WARMUPS OURS.exe NSIS.exe "
                        "PAYLOAD_FOLDER STANDIN_LOG FLOOR.exe\n");
        return 2;
    }
    int nRuns = atoi(argv[2]);
    int nWarmups = atoi(argv[3]);
    const int kInstallerCount = 3;
    CInstaller installers[kInstallerCount] = {OurInstaller(argv[4]), NsisInstaller(argv[5]),
                                              FloorProgram(argv[8])};
    std::string payloadFolder = argv[6];
    std::string logPath = argv[7];

    ::SetEnvironmentVariableA("KAVRINTO_STANDIN_EXIT", "auto");
    ::SetEnvironmentVariableA("KAVRINTO_STANDIN_LOG", logPath.c_str());

    FILE* pResults = fopen(argv[1], "w");
    if (pResults == NULL)
    {
        fprintf(stderr, "cannot write %s\n", argv[1]);
        return 2;
    }
    fprintf(pResults, "installer\trun\twarmup\tfirst_page_ms\tinstall_ms\tpeak_working_set"
                      "\texit_code\tdouble_click_ms\tpages_ms\tcheck\n");

    bool bAllOk = true;
    for (int nRound = 0; nRound < nWarmups + nRuns && bAllOk; ++nRound)
    {
        bool bWarmup = nRound < nWarmups;
        int nRun = bWarmup ? nRound + 1 : nRound - nWarmups + 1;
        for (int i = 0; i < kInstallerCount && bAllOk; ++i)
        {
            CRunResult result;
            bAllOk = RunOnce(installers[i], payloadFolder, logPath, &result);
            WriteResult(pResults, installers[i], nRun, bWarmup, result);
        }
    }
    std::string problem;
    probe::ClearInstallation(&problem);
    fclose(pResults);
    return bAllOk ? 0 : 1;
}
