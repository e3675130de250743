#include "tests/support/StandInLog.h"

#include <stdlib.h>

#include "tests/support/Files.h"
#include "tests/support/Sandbox.h"

namespace harness {

std::string StandInLogPath()
{
    return std::string(kScratchFolder) + "\\standin.log";
}

std::vector<std::string> StandInEnvironment(const char* pszExit)
{
    std::vector<std::string> environment;
    environment.push_back("KAVRINTO_STANDIN_LOG=" + StandInLogPath());
    if (pszExit != NULL)
        environment.push_back(std::string("KAVRINTO_STANDIN_EXIT=") + pszExit);
    return environment;
}

static std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos
                                                                     : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::vector<CStandInStart> ReadStandInStarts()
{
    std::vector<CStandInStart> starts;
    std::string log;
    if (!ReadFileBytes(StandInLogPath(), &log))
        return starts;
    std::vector<std::string> lines = SplitAt(log, '\n');
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        if (!line.empty() && line[line.size() - 1] == '\r')
            line.erase(line.size() - 1);
        if (line.empty())
            continue;
        std::vector<std::string> fields = SplitAt(line, '\t');
        CStandInStart start;
        start.module = fields.size() > 0 ? fields[0] : "";
        start.currentDir = fields.size() > 1 ? fields[1] : "";
        start.nStartTime = fields.size() > 2 ? _strtoui64(fields[2].c_str(), NULL, 10) : 0;
        start.commandLine = fields.size() > 3 ? fields[3] : "";
        start.nArguments = fields.size() > 4 ? atoi(fields[4].c_str()) : -1;
        start.package = fields.size() > 5 ? fields[5] : "";
        starts.push_back(start);
    }
    return starts;
}

}  // namespace harness
