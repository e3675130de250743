// The driver setup stand-in's log: how the tests have the installer's driver setup program record
// its starts, and those starts read back, one way for every test.
//
//   HWND hWelcome = StartInstallerAndWaitFor(kWelcomeCaption, StandInEnvironment("auto"));
//   ...
//   std::vector<CStandInStart> starts = ReadStandInStarts();
//   EXPECT_EQ(starts.size(), 1u);
//   EXPECT_EQ(starts[0].commandLine, "\"C:\\KAVRINTO\\Driver\\Setup.exe\"");
//
// The stand-in (payload item 21) appends one line per start to the file that the installer's
// environment names in KAVRINTO_STANDIN_LOG: its module path, its current directory, the start
// time (system time as a FILETIME, decimal), its command line, the number of arguments its C
// runtime found and "complete" or "incomplete" for the package beside it, separated by tabs and
// ended by CR LF. KAVRINTO_STANDIN_EXIT chooses how it ends (unset: its window "USB Driver Setup"
// waits for "Close"; "auto": at once, 0 when the package beside it is complete; a number: at once
// with that exit code).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// Where the stand-in writes its log in the GUI tests (gui_harness): in kScratchFolder, wiped by
// every reset.
std::string StandInLogPath();

// The installer's extra environment: the stand-in's log, and KAVRINTO_STANDIN_EXIT = pszExit
// unless pszExit is NULL.
std::vector<std::string> StandInEnvironment(const char* pszExit);

// The fields of a whole line of the log.
const size_t kStandInLogFields = 6;

// One start of the stand-in as its log records it.
struct CStandInStart
{
    std::string module;       // its own module path
    std::string currentDir;   // its current directory
    ULONGLONG nStartTime;     // system time as a FILETIME
    std::string commandLine;  // its command line as it was given
    int nArguments;           // the arguments its C runtime found after the program's name
    std::string package;      // "complete" or "incomplete"
    size_t nFields;           // the fields the line held; kStandInLogFields when it was whole
};

struct CStandInLog
{
    bool bRead;                         // the log exists and could be read
    bool bEveryLineEnded;               // every line, the last one too, ends with CR LF
    std::vector<CStandInStart> starts;  // oldest first
};

CStandInLog ReadStandInLog(const std::string& path);

// Every start recorded in StandInLogPath(), oldest first; none when there is no log.
std::vector<CStandInStart> ReadStandInStarts();

}  // namespace harness
