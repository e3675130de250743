// The report of what a run could not do, its text built inside the test process: nothing when
// everything happened, else the two sentences and one line per missing thing, in a fixed order,
// as the user reads them, the driver files by name up to a few; and for a package written whole
// whose Setup.exe was not started, that the drivers are not installed and how to install them.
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
    std::vector<std::string> lines;  // the missing things
    std::string setupPath;           // the drivers-not-installed part names it; empty: none
};

// Bits of the driver-package items, in table order: vlm_bus.sys is 0, Setup.exe 20.
const DWORD kAllDriverFiles = (1u << 21) - 1;
const DWORD kSetupExe = 1u << 20;

TEST(InstallReport, SaysOnlyWhatIsMissingOneLineEach)
{
    using namespace harness;
    const std::string setup = "D:\\Tools\\Driver\\Setup.exe";
    const CReportCase cases[] = {
        {"everything done", {0, FALSE, FALSE, FALSE, FALSE, FALSE}, {}, ""},
        {"one driver file",
         {1u << 1, TRUE, FALSE, FALSE, FALSE, FALSE},
         {"Driver\\vlm_cm95.sys"},
         ""},
        {"Setup.exe missing",
         {kSetupExe, TRUE, FALSE, FALSE, FALSE, FALSE},
         {"Driver\\Setup.exe"},
         ""},
        {"five driver files, all named",
         {0x1f, TRUE, FALSE, FALSE, FALSE, FALSE},
         {"Driver\\vlm_bus.sys", "Driver\\vlm_cm95.sys", "Driver\\vlm_cmnt.sys",
          "Driver\\vlm_cr.sys", "Driver\\vlm_mdfl.sys"},
         ""},
        {"six driver files, four named",
         {0x3f, TRUE, FALSE, FALSE, FALSE, FALSE},
         {"Driver\\vlm_bus.sys", "Driver\\vlm_cm95.sys", "Driver\\vlm_cmnt.sys",
          "Driver\\vlm_cr.sys", OtherDriverFilesLine(2)},
         ""},
        {"the whole driver package",
         {kAllDriverFiles, TRUE, FALSE, FALSE, FALSE, FALSE},
         {"Driver\\vlm_bus.sys", "Driver\\vlm_cm95.sys", "Driver\\vlm_cmnt.sys",
          "Driver\\vlm_cr.sys", OtherDriverFilesLine(17)},
         ""},
        {"the package written whole, Setup.exe not started",
         {0, TRUE, FALSE, FALSE, FALSE, FALSE},
         {},
         setup},
        {"not started, and the main program and its shortcut",
         {0, TRUE, TRUE, TRUE, FALSE, FALSE},
         {kProgramLine, kShortcutLine},
         setup},
        {"the main program and its shortcut",
         {0, FALSE, TRUE, TRUE, FALSE, FALSE},
         {kProgramLine, kShortcutLine},
         ""},
        {"only the shortcut", {0, FALSE, FALSE, TRUE, FALSE, FALSE}, {kShortcutLine}, ""},
        {"only a setting", {0, FALSE, FALSE, FALSE, TRUE, FALSE}, {kSettingLine}, ""},
        // A Setup.exe that another program holds open or runs: its own line, whole or not, no
        // way to set up the drivers by hand, and with other missing things the hint for them.
        {"Setup.exe in use and missing, and a driver file",
         {kSetupExe | 1u, TRUE, FALSE, FALSE, FALSE, TRUE},
         {"Driver\\vlm_bus.sys", kSetupInUseLine},
         ""},
        {"Setup.exe in use, and the setting",
         {0, TRUE, FALSE, FALSE, TRUE, TRUE},
         {kSetupInUseLine, kSettingLine},
         ""},
        {"everything",
         {kAllDriverFiles, TRUE, TRUE, TRUE, TRUE, FALSE},
         {"Driver\\vlm_bus.sys", "Driver\\vlm_cm95.sys", "Driver\\vlm_cmnt.sys",
          "Driver\\vlm_cr.sys", OtherDriverFilesLine(17), kProgramLine, kShortcutLine,
          kSettingLine},
         ""},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const CReportCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        std::string text = (const char*)InstallReportText(c.report, "D:\\Tools");
        EXPECT_EQ(text, ReportText(c.lines, c.setupPath));
    }
    const InstallReport setupInUseWhole = {0, TRUE, FALSE, FALSE, FALSE, TRUE};
    const InstallReport setupInUseMissing = {kSetupExe, TRUE, FALSE, FALSE, FALSE, TRUE};
    EXPECT_EQ(std::string((const char*)InstallReportText(setupInUseWhole, "D:\\Tools")),
              SetupInUseReportText());
    EXPECT_EQ(std::string((const char*)InstallReportText(setupInUseMissing, "D:\\Tools")),
              SetupInUseReportText());
    // The texts as the box shows them, written out once: code page 949, CR LF between lines.
    const InstallReport twoFiles = {0x3, TRUE, FALSE, FALSE, FALSE, FALSE};
    EXPECT_EQ(std::string((const char*)InstallReportText(twoFiles, "C:\\KAVRINTO")),
              "\xbc\xb3\xc4\xa1\xc7\xcf\xc1\xf6 \xb8\xf8\xc7\xd1 \xc7\xd7\xb8\xf1\xc0\xcc \xc0\xd6"
              "\xbd\xc0\xb4\xcf\xb4\xd9.\r\n\xb5\xf0\xbd\xba\xc5\xa9 \xb0\xf8\xb0\xa3\xb0\xfa "
              "\xc6\xfa\xb4\xf5 \xb1\xc7\xc7\xd1\xc0\xbb \xc8\xae\xc0\xce\xc7\xd1 \xb5\xda "
              "\xb4\xd9\xbd\xc3 \xbc\xb3\xc4\xa1\xc7\xd8 \xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0.\r\n\r\n"
              "Driver\\vlm_bus.sys\r\nDriver\\vlm_cm95.sys");
    const InstallReport sixFiles = {0x3f, TRUE, FALSE, FALSE, FALSE, FALSE};
    const std::string sixText = (const char*)InstallReportText(sixFiles, "C:\\KAVRINTO");
    EXPECT_EQ(sixText.substr(sixText.rfind("\r\n") + 2),
              "\xb1\xd7 \xb9\xdb\xc0\xc7 \xb5\xe5\xb6\xf3\xc0\xcc\xb9\xf6 \xc6\xc4\xc0\xcf "
              "2\xb0\xb3");
    const InstallReport notStarted = {0, TRUE, FALSE, FALSE, FALSE, FALSE};
    EXPECT_EQ(std::string((const char*)InstallReportText(notStarted, "C:\\KAVRINTO")),
              "\xb5\xe5\xb6\xf3\xc0\xcc\xb9\xf6\xb0\xa1 \xbc\xb3\xc4\xa1\xb5\xc7\xc1\xf6 \xbe\xca"
              "\xbe\xd2\xbd\xc0\xb4\xcf\xb4\xd9.\r\n\xb4\xd9\xc0\xbd \xc7\xc1\xb7\xce\xb1\xd7"
              "\xb7\xa5\xc0\xbb \xb0\xfc\xb8\xae\xc0\xda \xb1\xc7\xc7\xd1\xc0\xb8\xb7\xce \xbd\xc7"
              "\xc7\xe0\xc7\xd8 \xb5\xe5\xb6\xf3\xc0\xcc\xb9\xf6\xb8\xa6 \xbc\xb3\xc4\xa1\xc7\xd8 "
              "\xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0.\r\n\r\nC:\\KAVRINTO\\Driver\\Setup.exe");
}

}  // namespace
