// The driver setup stand-in's log, read one way for every test. When KAVRINTO_STANDIN_LOG names a
// file, the stand-in (payload item 21) appends one line per start: its module path, its current
// directory, the start time (system time as a FILETIME, decimal) and "complete" or "incomplete"
// for the package beside it, separated by tabs and ended by CR LF.
//
//   harness::CStandInLog log = harness::ReadStandInLog("C:\\harness-scratch\\standin.log");
//   ASSERT_EQ(log.starts.size(), 1u);
//   EXPECT_EQ(log.starts[0].package, "complete");
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// One start of the stand-in as its log records it.
struct CStandInStart
{
    std::string module;      // its own module path
    std::string currentDir;  // its current directory
    ULONGLONG nStartTime;    // system time as a FILETIME
    std::string package;     // "complete" or "incomplete"
    size_t nFields;          // the fields the line held; 4 when it was whole
};

struct CStandInLog
{
    bool bRead;             // the log exists and could be read
    bool bEveryLineEnded;   // every line, the last one too, ends with CR LF
    std::vector<CStandInStart> starts;  // oldest first
};

CStandInLog ReadStandInLog(const std::string& path);

}  // namespace harness
