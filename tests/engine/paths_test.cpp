// Install folder rules and folder creation, on the sandboxed prefix's drives.
#include <gtest/gtest.h>

#include <string>

#include "engine/InstallPaths.h"
#include "tests/support/HarnessFiles.h"

using namespace harness;

namespace {

TEST(InstallFolderRule, ThreeCharacterTextGetsProductFolderAppended)
{
    struct RuleCase
    {
        const char* pszText;
        const char* pszInstallFolder;
        const char* pszDriverFolder;
    };
    const RuleCase cases[] = {
        { "D:\\", "D:\\KAVRINTO", "D:\\KAVRINTO\\Driver" },
        { "C:\\KAVRINTO", "C:\\KAVRINTO", "C:\\KAVRINTO\\Driver" },
        { "abc", "abcKAVRINTO", "abcKAVRINTO\\Driver" },
        { "C:", "C:", "C:\\Driver" },
        { "", "", "\\Driver" },
        { "C:\\Tools\\", "C:\\Tools\\", "C:\\Tools\\\\Driver" },
        // Three bytes of narrow text, two characters in code page 949: "가a".
        { "\xB0\xA1" "a", "\xB0\xA1" "aKAVRINTO", "\xB0\xA1" "aKAVRINTO\\Driver" },
        // Four bytes, "가나": not three.
        { "\xB0\xA1\xB3\xAA", "\xB0\xA1\xB3\xAA", "\xB0\xA1\xB3\xAA\\Driver" },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const RuleCase& c = cases[i];
        SCOPED_TRACE(std::string("folder text \"") + c.pszText + "\"");
        CString strInstallFolder = InstallFolderFor(c.pszText);
        EXPECT_STREQ(strInstallFolder, c.pszInstallFolder);
        EXPECT_STREQ(DriverFolderOf(strInstallFolder), c.pszDriverFolder);
    }
    EXPECT_STREQ("C:\\KAVRINTO", kDefaultInstallFolder);
}

// Each test gets a folder of its own on D:, removed afterwards.
class InstallFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RemovePath(m_root));
        ASSERT_TRUE(CreateDirectoryA(m_root.c_str(), NULL));
    }
    void TearDown() override { EXPECT_TRUE(RemovePath(m_root)); }
    const std::string m_root = "D:\\engine-folders-test";
};

TEST_F(InstallFoldersTest, CreatesInstallFolderThenDriverFolder)
{
    const std::string folder = m_root + "\\KAVRINTO";
    CreateInstallFolders(folder.c_str());
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_TRUE(IsFolder(folder + "\\Driver"));
}

TEST_F(InstallFoldersTest, ExistingFoldersAreLeftAsTheyAre)
{
    const std::string folder = m_root + "\\KAVRINTO";
    ASSERT_TRUE(MakeFolders(folder + "\\Driver"));
    ASSERT_TRUE(WriteFileBytes(folder + "\\Driver\\old.inf", "old"));
    CreateInstallFolders(folder.c_str());
    EXPECT_TRUE(IsFolder(folder + "\\Driver"));
    EXPECT_EQ(FileBytes(folder + "\\Driver\\old.inf"), "old");
}

TEST_F(InstallFoldersTest, MissingParentCreatesNeither)
{
    const std::string parent = m_root + "\\A";
    CreateInstallFolders((parent + "\\B").c_str());
    EXPECT_FALSE(IsFolder(parent));
    EXPECT_FALSE(IsFolder(parent + "\\B"));
}

TEST_F(InstallFoldersTest, TrailingBackslashGivesTwoInARowForDriverFolder)
{
    const std::string folder = m_root + "\\Tools\\";
    EXPECT_STREQ((folder + "\\Driver").c_str(), DriverFolderOf(folder.c_str()));
    CreateInstallFolders(folder.c_str());
    EXPECT_TRUE(IsFolder(m_root + "\\Tools"));
    EXPECT_TRUE(IsFolder(m_root + "\\Tools\\Driver"));
}

// Texts that are not absolute folders: "" and "C:" fail to be created and their driver folders
// land at the root of a drive. The current folder is moved to this test's folder on D: so that
// the root of the current drive is D:\.
TEST_F(InstallFoldersTest, DriveRelativeTextsCreateDriverFolderAtADriveRoot)
{
    char szSavedCurrent[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(sizeof(szSavedCurrent), szSavedCurrent), 0u);
    // Wine may start a program in a current folder that it cannot enter again; the Windows
    // folder is where it starts then.
    char szWindows[MAX_PATH];
    ASSERT_NE(GetWindowsDirectoryA(szWindows, sizeof(szWindows)), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(m_root.c_str()));
    ASSERT_FALSE(IsFolder("D:\\Driver"));
    CreateInstallFolders("");
    EXPECT_TRUE(IsFolder("D:\\Driver"));
    EXPECT_TRUE(RemovePath("D:\\Driver"));

    bool bHadCDriver = IsFolder("C:\\Driver");
    CreateInstallFolders("C:");
    EXPECT_TRUE(IsFolder("C:\\Driver"));
    if (!bHadCDriver)
    {
        EXPECT_TRUE(RemovePath("C:\\Driver"));
    }
    EXPECT_TRUE(SetCurrentDirectoryA(szSavedCurrent) || SetCurrentDirectoryA(szWindows));
}

}  // namespace

namespace {

// A folder a run can install into: it and its driver folder exist as folders, and every file the
// run writes fits MAX_PATH, the longest being "<install>\Driver\VLM_Uninstall.exe" (25 bytes more
// than the install folder): 234 bytes fit, 235 do not.
struct CUsableCase
{
    const char* pszName;
    std::string install;     // below the test's root unless it is absolute already
    const char* pszMake;     // what stands there before: "folders", "install only", "driver file",
                             // "nothing"
    BOOL bUsable;
};

class InstallFolderUsableTest : public InstallFoldersTest
{
protected:
    void Expect(const CUsableCase& c)
    {
        SCOPED_TRACE(c.pszName);
        const std::string install = c.install;
        const std::string make = c.pszMake;
        if (make == "folders" || make == "driver file" || make == "install only")
        {
            ASSERT_TRUE(MakeFolders(install));
        }
        if (make == "folders")
        {
            ASSERT_TRUE(MakeFolders(install + "\\Driver"));
        }
        if (make == "driver file")
        {
            ASSERT_TRUE(WriteFileBytes(install + "\\Driver", "not a folder"));
        }
        EXPECT_EQ(IsInstallFolderUsable(install.c_str()), c.bUsable);
    }
};

TEST_F(InstallFolderUsableTest, NeedsBothFoldersAndRoomForEveryFile)
{
    const std::string base = m_root + "\\";
    const CUsableCase cases[] = {
        {"both folders", base + "KAVRINTO", "folders", TRUE},
        {"no driver folder", base + "NoDriver", "install only", FALSE},
        {"a file in place of the driver folder", base + "DriverFile", "driver file", FALSE},
        {"nothing there", base + "Nothing", "nothing", FALSE},
        {"empty text", "", "nothing", FALSE},
        {"234 bytes", base + std::string(234 - base.size(), 'a'), "folders", TRUE},
        {"235 bytes", base + std::string(235 - base.size(), 'b'), "folders", FALSE},
        {"Korean, 234 bytes", KoreanPathOfBytes(base, 234), "folders", TRUE},
        {"Korean, 235 bytes", KoreanPathOfBytes(base, 235), "folders", FALSE},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        Expect(cases[i]);
}

// The folders as the welcome page makes them: a name the system changes on the way (a trailing
// blank or dot dropped from the last name only) or cannot make at all leaves no driver folder.
TEST_F(InstallFolderUsableTest, NamesTheSystemChangesOrRefusesAreNotUsable)
{
    const char* aTexts[] = {"\\Tools ", "\\Tools. . ", "\\A<B"};
    for (size_t i = 0; i < sizeof(aTexts) / sizeof(aTexts[0]); ++i)
    {
        const std::string install = m_root + aTexts[i];
        SCOPED_TRACE(install);
        CreateInstallFolders(install.c_str());
        EXPECT_FALSE(IsInstallFolderUsable(install.c_str()));
    }
    // A leading blank: a folder relative to the current one, whose name the system refuses.
    CreateInstallFolders((" " + m_root).c_str());
    EXPECT_FALSE(IsInstallFolderUsable((" " + m_root).c_str()));
}

}  // namespace
