// Wine's trace of the programs a test starts (kavrinto_add_test's WINE_TRACE): the test's standard
// error goes to the file that KAVRINTO_WINE_TRACE names, and a program started with
// WINEDEBUG=+CHANNEL in its environment writes its trace there.
//
//   const std::string path = WineTracePath();
//   const long long nFrom = FileSize(path);            // earlier tests traced into it too
//   ... start the installer with "WINEDEBUG=+process" ...
//   std::string trace;
//   ASSERT_TRUE(ReadFileBytes(path, &trace));
//   for (const std::string& rest : TracedLinesAfter(trace, (size_t)nFrom, "app "))
//       ...
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

namespace harness {

// The trace file as a path of the prefix; empty when the test has none.
std::string WineTracePath();

// For each line of the trace after byte nFrom that holds marker, the rest of the line after it.
std::vector<std::string> TracedLinesAfter(const std::string& trace, size_t nFrom,
                                          const std::string& marker);

}  // namespace harness
