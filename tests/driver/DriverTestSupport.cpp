#include "tests/driver/DriverTestSupport.h"

#include <stdlib.h>

using namespace harness;

namespace driver_test {

std::string StandInLogPath()
{
    return std::string(kScratchFolder) + "\\standin.log";
}

// A NULL pszExit leaves the exit variable out altogether; an empty string still adds it, with
// nothing after the equals sign.
std::vector<std::string> StandInEnvironment(const char* pszExit)
{
    std::vector<std::string> environment;
    environment.push_back("KAVRINTO_STANDIN_LOG=" + StandInLogPath());
    if (pszExit != NULL)
        environment.push_back(std::string("KAVRINTO_STANDIN_EXIT=") + pszExit);
    return environment;
}

// Empty parts are kept, so later fields hold their positions: "a,,b" split at the comma gives "a",
// "" and "b", and empty text gives one empty part.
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
        // A newline at the end of the log leaves an empty last part, which is no start.
        if (line.empty())
            continue;
        std::vector<std::string> fields = SplitAt(line, '\t');
        CStandInStart start;
        // A short line still counts as a start; -1 tells a missing argument count from a logged 0.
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

static BOOL CALLBACK CollectVisibleStandIn(HWND hWnd, LPARAM lParam)
{
    if (::IsWindowVisible(hWnd) && Caption(hWnd) == kStandInCaption)
    {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindStandInWindow()
{
    // EnumWindows also returns FALSE when the callback stops it at a match, so hFound alone
    // carries the result.
    HWND hFound = NULL;
    ::EnumWindows(CollectVisibleStandIn, reinterpret_cast<LPARAM>(&hFound));
    return hFound;
}

HWND WaitForStandInWindow(DWORD timeoutMs)
{
    HWND hFound = NULL;
    WaitUntil([&] { return (hFound = FindStandInWindow()) != NULL; }, timeoutMs);
    return hFound;
}

static ULONGLONG FileTimeValue(const FILETIME& time)
{
    // Without the cast the shift by 32 would be as wide as the DWORD itself, which is undefined.
    return ((ULONGLONG)time.dwHighDateTime << 32) | time.dwLowDateTime;
}

ULONGLONG SystemTimeNow()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return FileTimeValue(now);
}

ULONGLONG LastWriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return FileTimeValue(data.ftLastWriteTime);
}

std::string PayloadBytes(int i)
{
    return FileBytes(PayloadFilePath(kDriverPackageFiles[i].pszName));
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return ::lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

void ExpectDriverPackageIn(const std::string& folder)
{
    ULONGLONG nPreviousWrite = 0;
    // Read ahead of the loop, since each item is compared with it; 0 from an unreadable Setup.exe
    // fails every item that has a write time.
    ULONGLONG nSetupWrite =
        LastWriteTime(folder + "\\" + kDriverPackageFiles[kDriverSetupFile].pszName);
    for (int i = 0; i < kDriverPackageFileCount; ++i)
    {
        const std::string path = folder + "\\" + kDriverPackageFiles[i].pszName;
        EXPECT_EQ(FileSize(path), (long long)kDriverPackageFiles[i].nSize) << path;
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(path, &bytes)) << path;
        EXPECT_TRUE(bytes == PayloadBytes(i)) << path << " differs from payload item " << i + 1;

        ULONGLONG nWrite = LastWriteTime(path);
        // Equal times pass, as two quick writes can share a timestamp.
        EXPECT_GE(nWrite, nPreviousWrite) << path << " was written before the item ahead of it";
        EXPECT_LE(nWrite, nSetupWrite) << path << " was written after Setup.exe";
        nPreviousWrite = nWrite;
    }
}

HWND CDriverTest::StartAtDriverPage(const char* pszTypedFolder,
                                    const std::vector<std::string>& extraEnvironment)
{
    m_hWelcome = StartInstallerAndWaitFor(kWelcomeCaption, extraEnvironment);
    return NextToDriverPage(m_hWelcome, pszTypedFolder);
}

}  // namespace driver_test
