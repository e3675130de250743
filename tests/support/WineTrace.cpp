/*
 * Turns the trace file's Unix path from the environment into a Windows one, and cuts marked text
 * out of a trace already in memory.
 */
#include "tests/support/WineTrace.h"

#include "tests/support/Files.h"

namespace harness {

std::string WineTracePath()
{
    std::string unixPath = GetEnv("KAVRINTO_WINE_TRACE");
    return unixPath.empty() ? std::string() : UnixPathToWindows(unixPath);
}

std::vector<std::string> TracedLinesAfter(const std::string& trace, size_t nFrom,
                                          const std::string& marker)
{
    std::vector<std::string> lines;
    // A start beyond the trace's end finds nothing and gives an empty list.
    for (size_t at = trace.find(marker, nFrom); at != std::string::npos;
         at = trace.find(marker, at + 1))
    {
        size_t from = at + marker.size();
        size_t lineEnd = trace.find('\n', from);
        // A last line without a newline runs to the trace's end: "app x" with marker "app " gives
        // "x".
        lines.push_back(
            trace.substr(from, lineEnd == std::string::npos ? std::string::npos : lineEnd - from));
    }
    return lines;
}

}  // namespace harness
