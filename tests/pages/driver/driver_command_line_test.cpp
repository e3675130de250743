// The exact call that starts the driver setup program, as Wine's trace of process creation shows
// it (WINEDEBUG=+process for the installer alone): the application name, and a command line
// that is the quoted path, never none. A null command line cannot be told from the child's side
// under Wine, which quotes the application name in its place; on Windows the child would get the
// path unquoted, so that a folder with blanks splits it into arguments. The stand-in's own log
// adds what the child got: the same text, no arguments, the installer's current directory.
#include <string>
#include <vector>

#include "tests/pages/driver/DriverTestSupport.h"
#include "tests/support/CaseNames.h"

using namespace harness;
using namespace driver_test;

namespace {

// One call of CreateProcess as the trace shows it; text as the caller gave it, escapes undone.
struct CTracedStart
{
    std::string application;  // "(null)" when none was given
    std::string commandLine;  // "(null)" when none was given
};

// Undoes the escapes of a traced wide string: L"..." with \\ and \" inside; anything else is
// returned as it stands.
std::string TracedText(const std::string& field)
{
    if (field.size() < 3 || field.compare(0, 2, "L\"") != 0 || field[field.size() - 1] != '"')
        return field;
    std::string text;
    for (size_t i = 2; i + 1 < field.size(); ++i)
    {
        if (field[i] == '\\' && i + 2 < field.size() &&
            (field[i + 1] == '\\' || field[i + 1] == '"'))
            ++i;
        text += field[i];
    }
    return text;
}

// The traced field that starts at pos: a quoted wide string up to its unescaped closing quote,
// or a word up to the next blank.
std::string TracedField(const std::string& line, size_t pos)
{
    if (line.compare(pos, 2, "L\"") != 0)
        return line.substr(pos, line.find(' ', pos) - pos);
    size_t end = pos + 2;
    while (end < line.size() && line[end] != '"')
        end += line[end] == '\\' ? 2 : 1;
    return line.substr(pos, end + 1 - pos);
}

// The CreateProcessInternalW calls in the trace after byte nFrom.
std::vector<CTracedStart> TracedStarts(const std::string& trace, size_t nFrom)
{
    std::vector<CTracedStart> starts;
    std::vector<std::string> lines = TracedLinesAfter(trace, nFrom, "CreateProcessInternalW app ");
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        CTracedStart start;
        std::string app = TracedField(line, 0);
        start.application = TracedText(app);
        const std::string cmdline = " cmdline ";
        if (line.compare(app.size(), cmdline.size(), cmdline) == 0)
            start.commandLine = TracedText(TracedField(line, app.size() + cmdline.size()));
        starts.push_back(start);
    }
    return starts;
}

}  // namespace

struct CCommandLineCase
{
    const char* pszName;
    const char* pszTyped;  // typed on the welcome page; NULL: the default is kept
    const char* pszSetup;  // the driver setup program's path
};

class DriverCommandLineTest : public InstallerTest,
                              public ::testing::WithParamInterface<CCommandLineCase>
{
};

TEST_P(DriverCommandLineTest, SetupIsStartedByItsPathWithTheQuotedPathAsItsCommandLine)
{
    const CCommandLineCase& c = GetParam();
    const std::string tracePath = WineTracePath();
    ASSERT_FALSE(tracePath.empty()) << "KAVRINTO_WINE_TRACE names no trace file";
    // Earlier tests of this program traced into the same file: only what comes after counts.
    const long long nBefore = FileSize(tracePath);
    ASSERT_GE(nBefore, 0) << "no trace file " << tracePath;

    std::vector<std::string> environment = StandInEnvironment("auto");
    environment.push_back("WINEDEBUG=+process");
    HWND hDriver = StartAtDriverPage(c.pszTyped, environment);
    ASSERT_TRUE(hDriver != NULL);
    HWND hAccess = WalkToAccessPage(hDriver, kVisible);
    ASSERT_TRUE(hAccess != NULL);
    ASSERT_TRUE(WaitUntilReady(hAccess));
    std::vector<CStandInStart> standInStarts = ReadStandInStarts();
    ASSERT_EQ(standInStarts.size(), 1u) << "the driver setup program did not start exactly once";

    // The trace line is written before the process starts, so it is there now.
    std::string trace;
    ASSERT_TRUE(ReadFileBytes(tracePath, &trace));
    std::vector<CTracedStart> starts = TracedStarts(trace, (size_t)nBefore);
    std::vector<CTracedStart> setupStarts;
    for (size_t i = 0; i < starts.size(); ++i)
        if (EqualNoCase(starts[i].application, c.pszSetup) ||
            starts[i].commandLine.find("Setup.exe") != std::string::npos)
            setupStarts.push_back(starts[i]);
    ASSERT_EQ(setupStarts.size(), 1u)
        << "the trace shows " << starts.size() << " process starts, not one of Setup.exe:\n"
        << trace.substr((size_t)nBefore);

    const std::string quoted = std::string("\"") + c.pszSetup + "\"";
    EXPECT_EQ(setupStarts[0].application, c.pszSetup);
    EXPECT_EQ(setupStarts[0].commandLine, quoted) << "(null) is a null command line";
    // What the child got: the same text, no arguments, the installer's current directory.
    EXPECT_EQ(standInStarts[0].commandLine, quoted);
    EXPECT_EQ(standInStarts[0].nArguments, 0);
    EXPECT_TRUE(EqualNoCase(standInStarts[0].currentDir, kWorkingFolder))
        << "started in " << standInStarts[0].currentDir;
}

static const CCommandLineCase kCommandLineCases[] = {
    {"DefaultFolder", NULL, "C:\\KAVRINTO\\Driver\\Setup.exe"},
    // Unquoted, the blank would split the path into a program and an argument.
    {"FolderWithBlanks", "D:\\Flash Tool", "D:\\Flash Tool\\Driver\\Setup.exe"},
};

INSTANTIATE_TEST_SUITE_P(InstallFolders, DriverCommandLineTest,
                         ::testing::ValuesIn(kCommandLineCases), harness::CaseName());
