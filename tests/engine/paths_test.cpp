// Install folder rules and folder creation, on the sandboxed prefix's drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FolderPathRule.h"
#include "engine/InstallPaths.h"
#include "tests/support/HarnessFiles.h"

using namespace harness;

namespace {

TEST(InstallFolderRule, DriveRootGetsProductFolderAppended)
{
    struct RuleCase
    {
        const char* pszText;
        const char* pszInstallFolder;
        const char* pszDriverFolder;
    };
    const RuleCase cases[] = {
        {"D:\\", "D:\\KAVRINTO", "D:\\KAVRINTO\\Driver"},
        {"d:\\", "d:\\KAVRINTO", "d:\\KAVRINTO\\Driver"},
        {"C:\\KAVRINTO", "C:\\KAVRINTO", "C:\\KAVRINTO\\Driver"},
        // Three characters that are no drive root stand as they are (and are no full path).
        {"abc", "abc", "abc\\Driver"},
        {"1:\\", "1:\\", "1:\\\\Driver"},
        {"D:/", "D:/", "D:/\\Driver"},
        {"C:", "C:", "C:\\Driver"},
        {"", "", "\\Driver"},
        {"C:\\Tools\\", "C:\\Tools\\", "C:\\Tools\\\\Driver"},
        // Three bytes of narrow text, two characters in code page 949: "가a".
        // ("a" as \x61: a letter right after \xA1 would continue the escape)
        {"\xB0\xA1\x61", "\xB0\xA1\x61", "\xB0\xA1\x61\\Driver"},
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

// Only a folder that names the same place whatever the current drive and folder, with names that
// Windows keeps as they are, is a full path.
TEST(FullFolderPathRule, TakesDriveAndUncPathsWithPlainNamesOnly)
{
    struct PathCase
    {
        const char* pszText;
        BOOL bFull;
    };
    const PathCase cases[] = {
        {"C:\\KAVRINTO", TRUE},
        {"d:\\Tools\\v1.3 beta\\KAVRINTO", TRUE},
        {"C:\\Tools\\", TRUE},
        {"C:\\", TRUE},
        {"C:\\Tools/KAVRINTO", TRUE},
        {"\\\\server\\share", TRUE},
        {"\\\\server\\share\\KAVRINTO", TRUE},
        // Korean names, "설치" and a folder ending in "가\"; no second byte is a separator.
        {"D:\\\xbc\xb3\xc4\xa1\\KAVRINTO", TRUE},
        {"D:\\\xb0\xa1\\KAVRINTO", TRUE},
        // Names that hold a device name without being one.
        {"C:\\CONFIG\\NULL\\AUXILIARY\\COM10\\LPT0\\COM\\.CON", TRUE},
        // Relative, drive-relative, root-relative.
        {"", FALSE},
        {"KAVRINTO", FALSE},
        {"abc", FALSE},
        {"D:", FALSE},
        {"D:KAVRINTO", FALSE},
        {"\\KAVRINTO", FALSE},
        {"/KAVRINTO", FALSE},
        {"C:/KAVRINTO", FALSE},
        {"1:\\KAVRINTO", FALSE},
        // The full-width won sign U+FFE6 (code page 949: a3 dc) in place of a backslash, and
        // anywhere in a name.
        {"C:\xa3\xdcKAVRINTO", FALSE},
        {"C:\\Tools\xa3\xdcKAVRINTO", FALSE},
        // Device and raw-path prefixes, and UNC texts without a server or a share.
        {"\\\\?\\C:\\KAVRINTO", FALSE},
        {"\\\\.\\C:\\KAVRINTO", FALSE},
        {"\\\\?\\UNC\\server\\share", FALSE},
        {"\\\\server", FALSE},
        {"\\\\server\\", FALSE},
        {"\\\\\\share", FALSE},
        // Device names in any level, any letter case, with an extension or trailing blanks.
        {"C:\\AUX\\", FALSE},
        {"C:\\KAVRINTO\\CON\\", FALSE},
        {"C:\\prn", FALSE},
        {"C:\\Nul.txt\\KAVRINTO", FALSE},
        {"C:\\KAVRINTO\\com1", FALSE},
        {"C:\\KAVRINTO\\COM9.tar.gz", FALSE},
        {"C:\\LPT5\\KAVRINTO", FALSE},
        {"C:\\CON .log", FALSE},
        {"\\\\server\\NUL\\KAVRINTO", FALSE},
        // COM and LPT with a superscript one, two or three (code page 949: a9 f6, a9 f7, a9 f8).
        {"C:\\COM\xa9\xf6", FALSE},
        {"C:\\LPT\xa9\xf8\\KAVRINTO", FALSE},
        // A colon past the drive: a stream of a file, or no name at all.
        {"C:\\KAVRINTO:stream", FALSE},
        {"C:\\A:\\KAVRINTO", FALSE},
        {"\\\\server\\share\\a:b", FALSE},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const PathCase& c = cases[i];
        SCOPED_TRACE(std::string("folder text \"") + c.pszText + "\"");
        EXPECT_EQ(IsFullFolderPath(c.pszText), c.bFull);
    }
    EXPECT_FALSE(IsFullFolderPath(("C:\\" + std::string(MAX_PATH - 3, 'a')).c_str()))
        << "a text of MAX_PATH bytes";
}

// The levels below the root, shallowest first, by where each ends.
TEST(FullFolderPathRule, LevelsBelowTheRoot)
{
    struct LevelCase
    {
        const char* pszText;
        std::vector<int> ends;
    };
    const LevelCase cases[] = {
        {"C:\\", {}},
        {"C:\\A", {4}},
        {"C:\\A\\BC\\", {4, 7}},
        {"C:\\A\\\\B/C", {4, 7, 9}},
        {"\\\\server\\share", {}},
        {"\\\\server\\share\\A\\B", {16, 18}},
        // "가\나": the second bytes b0 a1 and b3 aa are no separators.
        {"D:\\\xb0\xa1\\\xb3\xaa", {5, 8}},
        {"KAVRINTO\\Driver", {}},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const LevelCase& c = cases[i];
        SCOPED_TRACE(std::string("folder text \"") + c.pszText + "\"");
        int anEnds[kMaxFolderLevels];
        int nLevels = FolderLevelEnds(c.pszText, anEnds, kMaxFolderLevels);
        EXPECT_EQ(std::vector<int>(anEnds, anEnds + nLevels), c.ends);
    }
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

TEST_F(InstallFoldersTest, EveryMissingLevelIsMade)
{
    const std::string folder = m_root + "\\Tools\\v1.3 beta\\KAVRINTO";
    const int nFirstMade = CreateInstallFolders(folder.c_str());
    EXPECT_TRUE(IsFolder(folder + "\\Driver"));
    EXPECT_EQ(nFirstMade, (int)(m_root + "\\Tools").size()) << "the shallowest level made";

    // Nothing is made again: the same folder gives no level made.
    EXPECT_EQ(CreateInstallFolders(folder.c_str()), 0);
}

TEST_F(InstallFoldersTest, TrailingBackslashGivesTwoInARowForDriverFolder)
{
    const std::string folder = m_root + "\\Tools\\";
    EXPECT_STREQ((folder + "\\Driver").c_str(), DriverFolderOf(folder.c_str()));
    CreateInstallFolders(folder.c_str());
    EXPECT_TRUE(IsFolder(m_root + "\\Tools"));
    EXPECT_TRUE(IsFolder(m_root + "\\Tools\\Driver"));
}

// The made folders go again, deepest first, as long as each is empty; a folder that stood before
// and whatever another program put into a made one stay.
TEST_F(InstallFoldersTest, RemovesOnlyTheEmptyFoldersItMade)
{
    ASSERT_TRUE(MakeFolders(m_root + "\\Tools"));
    const std::string folder = m_root + "\\Tools\\v1.3 beta\\KAVRINTO";
    const int nFirstMade = CreateInstallFolders(folder.c_str());
    ASSERT_TRUE(IsFolder(folder + "\\Driver"));
    RemoveMadeFolders(folder.c_str(), nFirstMade);
    EXPECT_FALSE(PathExists(m_root + "\\Tools\\v1.3 beta"));
    EXPECT_TRUE(IsFolder(m_root + "\\Tools"));

    const int nMadeAgain = CreateInstallFolders(folder.c_str());
    ASSERT_TRUE(WriteFileBytes(folder + "\\notes.txt", "another program's"));
    RemoveMadeFolders(folder.c_str(), nMadeAgain);
    EXPECT_FALSE(PathExists(folder + "\\Driver"));
    EXPECT_EQ(FileBytes(folder + "\\notes.txt"), "another program's");
    EXPECT_TRUE(IsFolder(m_root + "\\Tools\\v1.3 beta"));

    // None made: nothing goes, not even an empty folder that stood before.
    ASSERT_TRUE(MakeFolders(m_root + "\\Empty\\Driver"));
    RemoveMadeFolders((m_root + "\\Empty").c_str(), 0);
    EXPECT_TRUE(IsFolder(m_root + "\\Empty\\Driver"));
}

// What the welcome page's "Next  >>" does with a folder: taken with its folders there, or refused
// with nothing made left behind. The test runs in a current folder of its own on D:, where a
// relative text would land.
struct CMakeCase
{
    const char* pszName;
    std::string install;
    BOOL bTaken;
};

class MakeInstallFoldersTest : public InstallFoldersTest
{
protected:
    void SetUp() override
    {
        InstallFoldersTest::SetUp();
        ASSERT_NE(GetCurrentDirectoryA(sizeof(m_szSavedCurrent), m_szSavedCurrent), 0u);
        ASSERT_TRUE(MakeFolders(m_current));
        ASSERT_TRUE(SetCurrentDirectoryA(m_current.c_str()));
    }
    void TearDown() override
    {
        // Wine may start a program in a current folder that it cannot enter again; the Windows
        // folder is where it starts then.
        char szWindows[MAX_PATH];
        ASSERT_NE(GetWindowsDirectoryA(szWindows, sizeof(szWindows)), 0u);
        EXPECT_TRUE(SetCurrentDirectoryA(m_szSavedCurrent) || SetCurrentDirectoryA(szWindows));
        InstallFoldersTest::TearDown();
    }

    // Every path at the roots of C: and D: and below the test's root, folders included.
    std::vector<std::string> Everything() const
    {
        std::vector<std::string> paths;
        const char* aRoots[] = {"C:\\", "D:\\"};
        for (size_t r = 0; r < 2; ++r)
        {
            std::vector<std::string> names = FolderEntries(aRoots[r]);
            for (size_t i = 0; i < names.size(); ++i)
                paths.push_back(aRoots[r] + names[i]);
        }
        CollectBelow(m_root, &paths);
        return paths;
    }
    static void CollectBelow(const std::string& folder, std::vector<std::string>* pPaths)
    {
        std::vector<std::string> names = FolderEntries(folder);
        for (size_t i = 0; i < names.size(); ++i)
        {
            pPaths->push_back(folder + "\\" + names[i]);
            if (IsFolder(folder + "\\" + names[i]))
                CollectBelow(folder + "\\" + names[i], pPaths);
        }
    }

    const std::string m_current = m_root + "\\current";
    char m_szSavedCurrent[MAX_PATH];
};

TEST_F(MakeInstallFoldersTest, TakesFullPathsAndLeavesNothingWhenItRefuses)
{
    const std::string base = m_root + "\\";
    const CMakeCase cases[] = {
        {"missing levels", base + "Tools\\v1.3 beta\\KAVRINTO", TRUE},
        {"234 bytes", base + std::string(234 - base.size(), 'a'), TRUE},
        {"relative", "KAVRINTO", FALSE},
        {"three characters", "abc", FALSE},
        {"drive-relative", "D:KAVRINTO", FALSE},
        {"drive alone", "D:", FALSE},
        {"won sign", "D:\xa3\xdcKAVRINTO", FALSE},
        {"root-relative", "\\engine-folders-test\\KAVRINTO", FALSE},
        {"long-path prefix", "\\\\?\\" + base + "KAVRINTO", FALSE},
        {"device prefix", "\\\\.\\" + base + "KAVRINTO", FALSE},
        {"device name", base + "AUX\\", FALSE},
        {"device name below", base + "New\\CON\\", FALSE},
        {"stream", base + "New\\KAVRINTO:stream", FALSE},
        {"235 bytes", base + "New\\" + std::string(235 - base.size() - 4, 'b'), FALSE},
        // Made, then refused: the system drops the trailing blank of the last name only, so the
        // driver folder below "KAVRINTO " cannot be made; and a name it cannot make at all.
        {"trailing blank", base + "New\\KAVRINTO ", FALSE},
        {"invalid character", base + "New\\A<B", FALSE},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const CMakeCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        const std::vector<std::string> before = Everything();
        EXPECT_EQ(MakeInstallFolders(c.install.c_str()), c.bTaken);
        if (c.bTaken)
        {
            EXPECT_TRUE(IsFolder(c.install + "\\Driver"));
            ASSERT_TRUE(RemovePath(c.install.substr(0, c.install.find('\\', base.size()))));
        }
        EXPECT_EQ(Everything(), before) << "a refused folder left something, or a taken one "
                                           "more than its own folders";
    }
}

}  // namespace

namespace {

// A folder a run can install into: it and its driver folder exist as folders, and every file the
// run writes fits MAX_PATH, the longest being "<install>\Driver\VLM_Uninstall.exe" (25 bytes more
// than the install folder): 234 bytes fit, 235 do not.
struct CUsableCase
{
    const char* pszName;
    std::string install;  // below the test's root unless it is absolute already
    const char* pszMake;  // what stands there before: "folders", "install only", "driver file",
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
