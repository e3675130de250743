// The main program installation as the access page runs it, for install folders beyond the
// default: a typed folder with a trailing backslash, and a folder that already holds a longer
// KAVRINTO.exe while the desktop holds another KAVRINTO.LNK.
#include <functional>

#include "tests/support/CaseNames.h"
#include "tests/support/ChainTest.h"

using namespace harness;
using namespace chain;

namespace {

const char kToolsFolder[] = "C:\\Tools";

struct CFolderCase
{
    const char* pszName;
    const char* pszFolderText;   // typed on the welcome page; NULL keeps the default
    void (*Prepare)();           // what the sandbox holds before the run
    const char* pszFilePath;     // "FilePath" afterwards
    const char* pszProgramPath;  // the path the program is written under
    const char* pszLinkTarget;   // the shortcut's target as the link object keeps it
    const char* pszWorkingDir;   // of the shortcut
};

void PrepareToolsFolder()
{
    ASSERT_TRUE(MakeFolders(kToolsFolder));
}

// A longer file where the program goes, and a shortcut elsewhere with other properties.
void PrepareEarlierInstallation()
{
    ASSERT_TRUE(MakeFolders(kDefaultFolder));
    ASSERT_TRUE(WriteFileBytes(kDefaultProgramPath, std::string(400000, '\xA5')));
    ASSERT_EQ(FileSize(kDefaultProgramPath), 400000);

    ASSERT_EQ(SaveShellLink(DesktopShortcutPath(), "C:\\Elsewhere\\Other.exe", "C:\\Elsewhere",
                            "an earlier shortcut with a longer description", "--earlier"),
              S_OK);
    ASSERT_EQ(LoadShellLink(DesktopShortcutPath()).strArguments, "--earlier");
}

const CFolderCase kFolderCases[] = {
    // The folder typed with a trailing backslash is resolved without it before anything is made
    // or stored: the program's path holds one backslash, and the working directory, the program
    // path cut before its last backslash, is the folder.
    {"TrailingBackslash", "C:\\Tools\\", PrepareToolsFolder, "C:\\Tools", "C:\\Tools\\KAVRINTO.exe",
     "C:\\Tools\\KAVRINTO.exe", "C:\\Tools"},
    {"EarlierInstallationReplaced", NULL, PrepareEarlierInstallation, "C:\\KAVRINTO",
     "C:\\KAVRINTO\\KAVRINTO.exe", "C:\\KAVRINTO\\KAVRINTO.exe", "C:\\KAVRINTO"},
};

}  // namespace

class InstallFolderTest : public ChainTest, public ::testing::WithParamInterface<CFolderCase>
{
protected:
    virtual void SetUp()
    {
        ChainTest::SetUp();
        ASSERT_TRUE(RemovePath(kToolsFolder));
    }
    virtual void TearDown()
    {
        m_installer.Kill();
        EXPECT_TRUE(RemovePath(kToolsFolder));
        ChainTest::TearDown();
    }
};

TEST_P(InstallFolderTest, WritesProgramAndShortcutForTheStoredFolder)
{
    const CFolderCase& folderCase = GetParam();
    folderCase.Prepare();
    if (HasFatalFailure())
        return;

    HWND hAccess = ReachAccessPage(folderCase.pszFolderText);
    ASSERT_TRUE(hAccess != NULL);
    HWND hDone = Choose(hAccess, ServiceRoute());
    ASSERT_TRUE(hDone != NULL);

    EXPECT_EQ(ReadSetting("FilePath").strData, StoredText(folderCase.pszFilePath));
    ExpectMainProgramAt(folderCase.pszProgramPath);
    EXPECT_FALSE(DesktopFolder().empty()) << "the sandbox has no desktop folder";
    ExpectShortcut(DesktopShortcutPath(), folderCase.pszProgramPath, folderCase.pszLinkTarget,
                   folderCase.pszWorkingDir);
    ExpectExitEndsRun(hDone, ServiceRoute().nExitButton);
}

INSTANTIATE_TEST_SUITE_P(Folders, InstallFolderTest, ::testing::ValuesIn(kFolderCases),
                         harness::CaseName());
