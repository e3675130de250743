#include "tests/support/StandInLog.h"

#include <stdlib.h>

#include "tests/support/Files.h"

namespace harness {

static std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

CStandInLog ReadStandInLog(const std::string& path)
{
    CStandInLog log;
    log.bEveryLineEnded = true;
    std::string text;
    log.bRead = ReadFileBytes(path, &text);
    if (!log.bRead || text.empty())
        return log;
    log.bEveryLineEnded = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
    std::vector<std::string> lines = SplitAt(text, '\n');
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        bool bLast = i + 1 == lines.size();
        if (!line.empty() && line[line.size() - 1] == '\r')
            line.erase(line.size() - 1);
        else if (!bLast)
            log.bEveryLineEnded = false;
        if (line.empty())
            continue;
        std::vector<std::string> fields = SplitAt(line, '\t');
        CStandInStart start;
        start.nFields = fields.size();
        start.module = fields.size() > 0 ? fields[0] : "";
        start.currentDir = fields.size() > 1 ? fields[1] : "";
        start.nStartTime = fields.size() > 2 ? _strtoui64(fields[2].c_str(), NULL, 10) : 0;
        start.commandLine = fields.size() > 3 ? fields[3] : "";
        start.nArguments = fields.size() > 4 ? atoi(fields[4].c_str()) : -1;
        start.package = fields.size() > 5 ? fields[5] : "";
        log.starts.push_back(start);
    }
    return log;
}

}  // namespace harness
