// The driver setup stand-in's log: how the tests have the installer's driver setup program record
// its starts, and those starts read back.
//
//   HWND hWelcome = StartInstallerAndWaitFor(kWelcomeCaption, StandInEnvironment("auto"));
//   ...
//   std::vector<CStandInStart> starts = ReadStandInStarts();
//   EXPECT_EQ(starts.size(), 1u);
//   EXPECT_EQ(starts[0].commandLine, "\"C:\\KAVRINTO\\Driver\\Setup.exe\"");
//
// The stand-in (payload item 21) appends one line per start to StandInLogPath() when the
// installer's environment names it in KAVRINTO_STANDIN_LOG; KAVRINTO_STANDIN_EXIT chooses how it
// ends (unset: its window "USB Driver Setup" waits for "Close"; "auto": at once, 0 when the
// package beside it is complete; a number: at once with that exit code).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// Where the stand-in writes its log in the tests: in kScratchFolder, wiped by every reset.
std::string StandInLogPath();

// The installer's extra environment: the stand-in's log, and KAVRINTO_STANDIN_EXIT = pszExit
// unless pszExit is NULL.
std::vector<std::string> StandInEnvironment(const char* pszExit);

// One start of the stand-in as its log records it.
struct CStandInStart
{
    std::string module;       // its own module path
    std::string currentDir;   // its current directory
    ULONGLONG nStartTime;     // system time as a FILETIME
    std::string commandLine;  // its command line as it was given
    int nArguments;           // the arguments its C runtime found after the program's name
    std::string package;      // "complete" or "incomplete"
};

// Every start recorded in the log, oldest first; none when there is no log.
std::vector<CStandInStart> ReadStandInStarts();

}  // namespace harness
