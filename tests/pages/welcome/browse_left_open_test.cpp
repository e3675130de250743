// "Browse" left open while the welcome page's "Next  >>" is pressed: the browser has no owner, so
// the page stays usable. Once the welcome page has handed over to the driver page, the run's
// install folder is fixed, and a browser that closes later changes nothing; a browser closed
// before "Next  >>" works as always. Each row walks the whole chain to the service-centre
// installation and looks at where everything went and which driver setup program ran. The
// picked folder already holds a driver setup program of its own, which is never started.
#include <string>
#include <vector>

#include "tests/support/CaseNames.h"
#include "tests/support/ChainTest.h"

using namespace harness;
using namespace chain;

namespace {

const char kTypedFolder[] = "D:\\Work";    // typed before "Browse" is pressed
const char kPickedFolder[] = "D:\\Tools";  // a folder of the user's
const char kPlantedSetup[] = "D:\\Tools\\Driver\\Setup.exe";

struct CBrowseRow
{
    const char* pszName;
    bool bClosedAfterNext;   // the browser closes once the driver page is on screen
    const char* pszPicked;   // picked and OK pressed; "" My Computer itself; NULL Cancel
    const char* pszInstall;  // the run's install folder: "FilePath", driver package, program
};

const CBrowseRow kBrowseRows[] = {
    {"AfterNextFolder", true, kPickedFolder, kTypedFolder},
    {"AfterNextCancel", true, NULL, kTypedFolder},
    {"AfterNextMyComputer", true, "", kTypedFolder},
    {"BeforeNextFolder", false, kPickedFolder, kPickedFolder},
    {"BeforeNextCancel", false, NULL, kDefaultFolder},
    {"BeforeNextMyComputer", false, "", kDefaultFolder},
};

// The stand-in with a tail after its image: it runs and logs its start, and it differs from the
// driver setup program that the installer carries.
std::string PlantedSetupBytes()
{
    return FileBytes(PayloadFilePath(kDriverPackageFiles[kDriverSetupFile].pszName)) +
           "planted before the installer ran";
}

}  // namespace

class BrowseLeftOpenTest : public ChainTest, public ::testing::WithParamInterface<CBrowseRow>
{
protected:
    // Ends the browser as the row says and waits until "Browse" has returned.
    void EndBrowser(HWND hBrowser, HWND hPageOnScreen)
    {
        ASSERT_TRUE(EndBrowsing(hBrowser, GetParam().pszPicked)) << "cannot end the browser";
        ASSERT_TRUE(WaitForWindowGone(m_installer.Id(), kFolderBrowserCaption));
        ASSERT_TRUE(WaitUntilResponsive(hPageOnScreen));
    }
};

TEST_P(BrowseLeftOpenTest, InstallFolderIsFixedWhenTheWelcomePageHandsOver)
{
    const CBrowseRow& row = GetParam();
    ASSERT_TRUE(MakeFolders(std::string(kPickedFolder) + "\\Driver"));
    ASSERT_TRUE(WriteFileBytes(kPlantedSetup, PlantedSetupBytes()));

    HWND hWelcome = StartAtWelcome();
    ASSERT_TRUE(hWelcome != NULL);
    ASSERT_TRUE(TypeWelcomeFolder(hWelcome, kTypedFolder));
    ASSERT_TRUE(ClickButton(hWelcome, kWelcomeBrowse));
    HWND hBrowser = WaitForVisibleWindow(m_installer.Id(), kFolderBrowserCaption);
    ASSERT_TRUE(hBrowser != NULL) << "the folder browser did not open";

    HWND hDriver = NULL;
    if (row.bClosedAfterNext)
    {
        hDriver = WalkToDriverPage(hWelcome);
        ASSERT_TRUE(hDriver != NULL);
        ASSERT_TRUE(::IsWindowVisible(hBrowser));
        ASSERT_NO_FATAL_FAILURE(EndBrowser(hBrowser, hDriver));
        // Nothing of "Browse" is left: the folder field, the stored folder and the driver page
        // are as "Next  >>" left them.
        EXPECT_EQ(ControlText(hWelcome, kWelcomeFolder), kTypedFolder);
        EXPECT_EQ(ReadSetting("FilePath").strData, StoredText(kTypedFolder));
        EXPECT_EQ(ControlText(hDriver, kDriverPath), std::string(kTypedFolder) + "\\Driver");
        std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
        ASSERT_EQ(visible.size(), 1u);
        EXPECT_EQ(visible[0], hDriver);
    }
    else
    {
        ASSERT_NO_FATAL_FAILURE(EndBrowser(hBrowser, hWelcome));
        hDriver = WalkToDriverPage(hWelcome);
        ASSERT_TRUE(hDriver != NULL);
    }

    HWND hAccess = WalkToAccessPage(hDriver);
    ASSERT_TRUE(hAccess != NULL);
    HWND hDone = Choose(hAccess, ServiceRoute());
    ASSERT_TRUE(hDone != NULL);

    const std::string install = row.pszInstall;
    const std::string driverFolder = install + "\\Driver";
    const std::string program = install + "\\" + kMainProgramFile.pszName;
    std::vector<CStandInStart> starts = ReadStandInStarts();
    ASSERT_EQ(starts.size(), 1u) << "the driver setup program did not start exactly once";
    EXPECT_EQ(::lstrcmpiA(starts[0].module.c_str(), (driverFolder + "\\Setup.exe").c_str()), 0)
        << "started as " << starts[0].module;
    EXPECT_EQ(starts[0].package, "complete");
    if (install != kPickedFolder)
    {
        EXPECT_TRUE(FileBytes(kPlantedSetup) == PlantedSetupBytes())
            << "the planted Setup.exe was replaced";
        EXPECT_FALSE(PathExists(std::string(kPickedFolder) + "\\" + kMainProgramFile.pszName));
    }
    for (int i = 0; i < kDriverPackageFileCount; ++i)
    {
        const std::string path = driverFolder + "\\" + kDriverPackageFiles[i].pszName;
        EXPECT_TRUE(FilesEqual(path, PayloadFilePath(kDriverPackageFiles[i].pszName))) << path;
    }
    ExpectMainProgramAt(program);
    ExpectShortcut(DesktopShortcutPath(), program, program, install);
    EXPECT_EQ(ReadSetting("FilePath").strData, StoredText(install));
    ExpectExitEndsRun(hDone, ServiceRoute().nExitButton);
}

INSTANTIATE_TEST_SUITE_P(BrowserEnds, BrowseLeftOpenTest, ::testing::ValuesIn(kBrowseRows),
                         harness::CaseName());
