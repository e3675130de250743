// The report of what a run could not do, its text built inside the test process: nothing when
// everything happened, else the two sentences and one line per missing thing, in a fixed order,
// as the user reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/InstallReport.h"
#include "tests/support/SetupWarnings.h"

namespace {

struct CReportCase
{
    const char* pszName;
    InstallReport report;
    std::vector<std::string> lines;  // empty: no report at all
};

TEST(InstallReport, SaysOnlyWhatIsMissingOneLineEach)
{
    using namespace harness;
    const CReportCase cases[] = {
        {"everything done", {0, FALSE, FALSE, FALSE, FALSE}, {}},
        {"three driver files", {3, TRUE, FALSE, FALSE, FALSE},
         {DriverFilesLine(3), kDriverSetupLine}},
        {"the whole driver package", {21, TRUE, FALSE, FALSE, FALSE},
         {DriverFilesLine(21), kDriverSetupLine}},
        {"only the driver setup program", {0, TRUE, FALSE, FALSE, FALSE}, {kDriverSetupLine}},
        {"the main program and its shortcut", {0, FALSE, TRUE, TRUE, FALSE},
         {kProgramLine, kShortcutLine}},
        {"only the shortcut", {0, FALSE, FALSE, TRUE, FALSE}, {kShortcutLine}},
        {"only a setting", {0, FALSE, FALSE, FALSE, TRUE}, {kSettingLine}},
        {"everything", {21, TRUE, TRUE, TRUE, TRUE},
         {DriverFilesLine(21), kDriverSetupLine, kProgramLine, kShortcutLine, kSettingLine}},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const CReportCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        std::string text = (const char*)MissingItemsText(c.report);
        EXPECT_EQ(text, c.lines.empty() ? std::string() : harness::MissingItemsText(c.lines));
    }
    // The text as the box shows it, written out once: code page 949, CR LF between lines.
    const InstallReport report = {2, TRUE, FALSE, FALSE, FALSE};
    EXPECT_EQ(std::string((const char*)MissingItemsText(report)),
              "\xbc\xb3\xc4\xa1\xc7\xcf\xc1\xf6 \xb8\xf8\xc7\xd1 \xc7\xd7\xb8\xf1\xc0\xcc \xc0\xd6"
              "\xbd\xc0\xb4\xcf\xb4\xd9.\r\n\xb5\xf0\xbd\xba\xc5\xa9 \xb0\xf8\xb0\xa3\xb0\xfa "
              "\xc6\xfa\xb4\xf5 \xb1\xc7\xc7\xd1\xc0\xbb \xc8\xae\xc0\xce\xc7\xd1 \xb5\xda "
              "\xb4\xd9\xbd\xc3 \xbc\xb3\xc4\xa1\xc7\xd8 \xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0.\r\n\r\n"
              "\xb5\xe5\xb6\xf3\xc0\xcc\xb9\xf6 \xc6\xc4\xc0\xcf 2\xb0\xb3\r\n"
              "\xb5\xe5\xb6\xf3\xc0\xcc\xb9\xf6 \xbc\xb3\xc4\xa1 \xc7\xc1\xb7\xce\xb1\xd7\xb7\xa5 "
              "(Setup.exe)");
}

}  // namespace
