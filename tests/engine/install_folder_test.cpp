// The install folder's unit: folder texts judged, resolved, sized, made and removed again, on the
// sandboxed prefix's drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/InstallFolder.h"
#include "tests/support/HarnessFiles.h"

using namespace harness;

namespace {

const char* VerdictName(InstallFolderVerdict eVerdict)
{
    const char* apszNames[] = {"taken", "no full path", "reserved name", "too long", "not made"};
    return apszNames[eVerdict];
}

// Why a text is refused before anything is resolved or made, the first reason that applies:
// no full path, then a reserved name.
TEST(JudgeFolderText, RefusesTextsOfNoFullPathThenReservedNames)
{
    struct JudgeCase
    {
        std::string text;
        InstallFolderVerdict eVerdict;
    };
    const JudgeCase cases[] = {
        {"C:\\KAVRINTO", kFolderTaken},
        {"d:\\Tools\\v1.3 beta\\KAVRINTO", kFolderTaken},
        {"C:\\Tools\\", kFolderTaken},
        {"C:\\", kFolderTaken},
        {"C:\\Tools/KAVRINTO", kFolderTaken},
        {"\\\\server\\share", kFolderTaken},
        {"\\\\server\\share\\KAVRINTO", kFolderTaken},
        {"D:\\New1\\..\\Photos", kFolderTaken},
        {"D:\\.", kFolderTaken},
        {"D:\\..", kFolderTaken},
        // Korean names, "설치" and a folder ending in "가\"; no second byte is a separator.
        {"D:\\\xbc\xb3\xc4\xa1\\KAVRINTO", kFolderTaken},
        {"D:\\\xb0\xa1\\KAVRINTO", kFolderTaken},
        // Names that hold a device name without being one.
        {"C:\\CONFIG\\NULL\\AUXILIARY\\COM10\\LPT0\\COM\\.CON", kFolderTaken},
        // Longer than a path: judged all the same, its length comes later.
        {"C:\\" + std::string(300, 'a'), kFolderTaken},
        // Relative, drive-relative, root-relative.
        {"", kFolderNotFullPath},
        {"KAVRINTO", kFolderNotFullPath},
        {"abc", kFolderNotFullPath},
        {"..\\KAVRINTO", kFolderNotFullPath},
        {"D:", kFolderNotFullPath},
        {"D:KAVRINTO", kFolderNotFullPath},
        {"D:..\\KAVRINTO", kFolderNotFullPath},
        {"\\KAVRINTO", kFolderNotFullPath},
        {"/KAVRINTO", kFolderNotFullPath},
        {"C:/KAVRINTO", kFolderNotFullPath},
        {"1:\\KAVRINTO", kFolderNotFullPath},
        {" C:\\KAVRINTO", kFolderNotFullPath},
        // The full-width won sign U+FFE6 (code page 949: a3 dc) in place of a backslash, and
        // anywhere in a name.
        {"C:\xa3\xdcKAVRINTO", kFolderNotFullPath},
        {"C:\\Tools\xa3\xdcKAVRINTO", kFolderNotFullPath},
        // Device and raw-path prefixes, and UNC texts without a server or a share.
        {"\\\\?\\C:\\KAVRINTO", kFolderNotFullPath},
        {"\\\\.\\C:\\KAVRINTO", kFolderNotFullPath},
        {"\\\\?\\UNC\\server\\share", kFolderNotFullPath},
        {"\\\\server", kFolderNotFullPath},
        {"\\\\server\\", kFolderNotFullPath},
        {"\\\\\\share", kFolderNotFullPath},
        // No full path comes first: a relative text with a device name in it.
        {"CON\\KAVRINTO", kFolderNotFullPath},
        {"D:CON", kFolderNotFullPath},
        // Device names in any level, any letter case, with an extension or trailing blanks.
        {"C:\\AUX\\", kFolderReservedName},
        {"C:\\KAVRINTO\\CON\\", kFolderReservedName},
        {"C:\\prn", kFolderReservedName},
        {"C:\\Nul.txt\\KAVRINTO", kFolderReservedName},
        {"C:\\KAVRINTO\\com1", kFolderReservedName},
        {"C:\\KAVRINTO\\COM9.tar.gz", kFolderReservedName},
        {"C:\\LPT5\\KAVRINTO", kFolderReservedName},
        {"C:\\CON .log", kFolderReservedName},
        {"\\\\server\\NUL\\KAVRINTO", kFolderReservedName},
        // A level that ".." takes back again counts too.
        {"C:\\CON\\..\\KAVRINTO", kFolderReservedName},
        // COM and LPT with a superscript one, two or three (code page 949: a9 f6, a9 f7, a9 f8).
        {"C:\\COM\xa9\xf6", kFolderReservedName},
        {"C:\\LPT\xa9\xf8\\KAVRINTO", kFolderReservedName},
        // A colon past the drive: a stream of a file, or no name at all.
        {"C:\\KAVRINTO:stream", kFolderReservedName},
        {"C:\\A:\\KAVRINTO", kFolderReservedName},
        {"\\\\server\\share\\a:b", kFolderReservedName},
        // A reserved name comes before the length.
        {"C:\\" + std::string(300, 'a') + "\\LPT1", kFolderReservedName},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const JudgeCase& c = cases[i];
        SCOPED_TRACE("folder text \"" + c.text + "\"");
        EXPECT_STREQ(VerdictName(JudgeFolderText(c.text.c_str())), VerdictName(c.eVerdict));
    }
}

// The folder as Windows resolves a full path (the documented examples of path normalization:
// separators made backslashes and folded, "." dropped, ".." taken back but never past the root,
// trailing blanks and dots of the last name dropped), then the drive-root rule.
TEST(ResolveInstallFolder, ResolvesAsWindowsThenAppliesTheDriveRootRule)
{
    struct ResolveCase
    {
        std::string text;
        std::string folder;  // empty: not resolved, too long
    };
    const ResolveCase cases[] = {
        {"C:\\KAVRINTO", "C:\\KAVRINTO"},
        {"D:\\", "D:\\KAVRINTO"},
        {"d:\\", "d:\\KAVRINTO"},
        {"D:\\.", "D:\\KAVRINTO"},
        {"D:\\..", "D:\\KAVRINTO"},
        {"D:\\.\\", "D:\\KAVRINTO"},
        {"D:\\..\\..\\Tools", "D:\\Tools"},
        {"D:\\New1\\..\\Photos\\a*b", "D:\\Photos\\a*b"},
        {"D:\\N1\\N2\\..\\..\\E1\\E2\\F\\sub", "D:\\E1\\E2\\F\\sub"},
        {"C:\\a\\..\\..\\windows", "C:\\windows"},
        {"C:\\a\\.\\b\\.\\", "C:\\a\\b"},
        {"D:\\tb\\", "D:\\tb"},
        {"D:\\tb\\\\\\", "D:\\tb"},
        {"C:\\A\\\\B", "C:\\A\\B"},
        {"C:\\Tools/KAVRINTO/", "C:\\Tools\\KAVRINTO"},
        {"D:\\Tools ", "D:\\Tools"},
        {"D:\\Tools. . ", "D:\\Tools"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server\\share\\", "\\\\server\\share"},
        {"\\\\server\\share\\..", "\\\\server\\share"},
        {"\\\\server\\share\\..\\..\\KAVRINTO", "\\\\server\\share\\KAVRINTO"},
        // "가\..\나\", and "가\": second bytes are no separators.
        {"D:\\\xb0\xa1\\..\\\xb3\xaa\\", "D:\\\xb3\xaa"},
        {"D:\\\xb0\xa1\\", "D:\\\xb0\xa1"},
        // 259 bytes resolve; 260 do not fit a path at all.
        {"C:\\" + std::string(251, 'a') + "\\..\\b", "C:\\b"},
        {"C:\\" + std::string(252, 'a') + "\\..\\b", ""},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const ResolveCase& c = cases[i];
        SCOPED_TRACE("folder text \"" + c.text + "\"");
        CString strFolder;
        const BOOL bResolved = ResolveInstallFolder(c.text.c_str(), strFolder);
        EXPECT_EQ(bResolved, !c.folder.empty());
        if (bResolved)
        {
            EXPECT_STREQ(strFolder, c.folder.c_str());
        }
    }
    EXPECT_STREQ(kDefaultInstallFolder, "C:\\KAVRINTO");
    EXPECT_STREQ(DriverFolderOf("D:\\tb"), "D:\\tb\\Driver");
}

// Every file goes into "<folder>\Driver\" or "<folder>\" with a name of at most 17 bytes
// ("VLM_Uninstall.exe", and the writer's temporary names): 234 bytes fit, 235 do not.
TEST(DoInstallFilesFit, LeavesRoomForTheLongestNameInTheDriverFolder)
{
    EXPECT_EQ(kLongestNameInInstallFolder, 17u);
    EXPECT_TRUE(DoInstallFilesFit(("D:\\" + std::string(231, 'a')).c_str()));
    EXPECT_FALSE(DoInstallFilesFit(("D:\\" + std::string(232, 'a')).c_str()));
    EXPECT_TRUE(DoInstallFilesFit(KoreanPathOfBytes("D:\\", 234).c_str()));
    EXPECT_FALSE(DoInstallFilesFit(KoreanPathOfBytes("D:\\", 235).c_str()));
}

// The levels below the root, shallowest first, by where each ends.
TEST(FolderLevelEnds, LevelsBelowTheRoot)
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

TEST_F(InstallFoldersTest, MakesEveryMissingLevelAndNotesWhichItMade)
{
    ASSERT_TRUE(MakeFolders(m_root + "\\Tools"));
    const std::string folder = m_root + "\\Tools\\v1.3 beta\\KAVRINTO";
    MadeFolders made;
    EXPECT_EQ(CreateInstallFolders(folder.c_str(), &made), 0u);
    EXPECT_TRUE(IsFolder(folder + "\\Driver"));
    EXPECT_STREQ(made.strDriverFolder, (folder + "\\Driver").c_str());
    const int anMade[] = {(int)(m_root + "\\Tools\\v1.3 beta").size(), (int)folder.size(),
                          (int)(folder + "\\Driver").size()};
    EXPECT_EQ(std::vector<int>(made.anEnds, made.anEnds + made.nMade),
              std::vector<int>(anMade, anMade + 3));

    // Nothing is made again, and what stands there stays as it is.
    ASSERT_TRUE(WriteFileBytes(folder + "\\Driver\\old.inf", "old"));
    EXPECT_EQ(CreateInstallFolders(folder.c_str(), &made), 0u);
    EXPECT_EQ(made.nMade, 0);
    EXPECT_EQ(FileBytes(folder + "\\Driver\\old.inf"), "old");
}

// The made folders go again, deepest first, as long as each is empty; a folder that stood before
// and whatever another program put into a made one stay.
TEST_F(InstallFoldersTest, RemovesOnlyTheEmptyFoldersItMade)
{
    ASSERT_TRUE(MakeFolders(m_root + "\\Tools"));
    const std::string folder = m_root + "\\Tools\\v1.3 beta\\KAVRINTO";
    MadeFolders made;
    CreateInstallFolders(folder.c_str(), &made);
    ASSERT_TRUE(IsFolder(folder + "\\Driver"));
    RemoveMadeFolders(made);
    EXPECT_FALSE(PathExists(m_root + "\\Tools\\v1.3 beta"));
    EXPECT_TRUE(IsFolder(m_root + "\\Tools"));

    CreateInstallFolders(folder.c_str(), &made);
    ASSERT_TRUE(WriteFileBytes(folder + "\\notes.txt", "another program's"));
    RemoveMadeFolders(made);
    EXPECT_FALSE(PathExists(folder + "\\Driver"));
    EXPECT_EQ(FileBytes(folder + "\\notes.txt"), "another program's");
    EXPECT_TRUE(IsFolder(m_root + "\\Tools\\v1.3 beta"));

    // None made: nothing goes, not even an empty folder that stood before.
    ASSERT_TRUE(MakeFolders(m_root + "\\Empty\\Driver"));
    CreateInstallFolders((m_root + "\\Empty").c_str(), &made);
    EXPECT_EQ(made.nMade, 0);
    RemoveMadeFolders(made);
    EXPECT_TRUE(IsFolder(m_root + "\\Empty\\Driver"));
}

// What the welcome page's "Next  >>" does with a folder text: taken with its folders there, or
// refused with the reason and nothing made left behind. A small fixture of the user's own stands
// on D: before each row (an empty folder, a file in a folder, a file named like a level), and
// must be there after it, byte for byte. The test runs in a current folder of its own on D:,
// where a relative text would land.
struct CMakeCase
{
    const char* pszName;
    std::string text;
    InstallFolderVerdict eVerdict;
    std::string folder;  // the folder made, or the one the refusal names
    DWORD dwError;       // kFolderNotMade: the error that stopped it
};

class MakeInstallFolderTest : public InstallFoldersTest
{
protected:
    void SetUp() override
    {
        InstallFoldersTest::SetUp();
        ASSERT_NE(GetCurrentDirectoryA(sizeof(m_szSavedCurrent), m_szSavedCurrent), 0u);
        ASSERT_TRUE(MakeFolders(m_current));
        ASSERT_TRUE(SetCurrentDirectoryA(m_current.c_str()));
        ASSERT_TRUE(MakeFolders(m_root + "\\Photos"));
        ASSERT_TRUE(MakeFolders(m_root + "\\E1\\E2"));
        ASSERT_TRUE(WriteFileBytes(m_root + "\\E1\\E2\\F", "the user's file F"));
        ASSERT_TRUE(MakeFolders(m_root + "\\Tools"));
        ASSERT_TRUE(WriteFileBytes(m_root + "\\Tools\\notes.txt", "the user's notes"));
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

    // Every path at the roots of C: and D: and below the test's root, folders included, with
    // the bytes of each file.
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
            const std::string path = folder + "\\" + names[i];
            if (IsFolder(path))
            {
                pPaths->push_back(path + "\\");
                CollectBelow(path, pPaths);
            }
            else
            {
                pPaths->push_back(path + " = " + FileBytes(path));
            }
        }
    }

    const std::string m_current = m_root + "\\current";
    char m_szSavedCurrent[MAX_PATH];
};

TEST_F(MakeInstallFolderTest, TakesResolvedFoldersAndRefusesWithTheReason)
{
    const std::string base = m_root + "\\";
    const CMakeCase cases[] = {
        {"missing levels", base + "Tools\\v1.3 beta\\KAVRINTO", kFolderTaken,
         base + "Tools\\v1.3 beta\\KAVRINTO", 0},
        {"234 bytes", base + std::string(234 - base.size(), 'a'), kFolderTaken,
         base + std::string(234 - base.size(), 'a'), 0},
        // "." and ".." resolved before anything is made: what is made, and what goes again,
        // are the folders the text names, never the ones it seems to.
        {"dot-dot over the user's empty folder", base + "New1\\..\\Photos\\a*b", kFolderNotMade,
         base + "Photos\\a*b", ERROR_INVALID_NAME},
        {"dot-dot to a file in the way", base + "N1\\N2\\..\\..\\E1\\E2\\F\\sub", kFolderNotMade,
         base + "E1\\E2\\F\\sub", ERROR_ALREADY_EXISTS},
        {"dot-dot into the user's folder", base + "New1\\..\\Photos\\KAVRINTO", kFolderTaken,
         base + "Photos\\KAVRINTO", 0},
        {"dot-dot above the root", "D:\\a\\..\\..\\engine-folders-test\\Up", kFolderTaken,
         base + "Up", 0},
        {"dots and doubled backslashes", base + ".\\Dot\\\\.\\In\\.", kFolderTaken,
         base + "Dot\\In", 0},
        {"trailing backslash", base + "Tb\\", kFolderTaken, base + "Tb", 0},
        // The system drops trailing blanks and dots of the last name, as it would on the way.
        {"trailing blank", base + "New\\KAVRINTO ", kFolderTaken, base + "New\\KAVRINTO", 0},
        {"trailing dots", base + "Tools. . ", kFolderTaken, base + "Tools", 0},
        {"drive root", "D:\\", kFolderTaken, "D:\\KAVRINTO", 0},
        {"drive root and dot", "D:\\.", kFolderTaken, "D:\\KAVRINTO", 0},
        {"drive root and dot-dot", "D:\\..", kFolderTaken, "D:\\KAVRINTO", 0},
        // Refused before anything is resolved or made; the refusal names the text.
        {"relative", "KAVRINTO", kFolderNotFullPath, "KAVRINTO", 0},
        {"relative dot-dot", "..\\KAVRINTO", kFolderNotFullPath, "..\\KAVRINTO", 0},
        {"three characters", "abc", kFolderNotFullPath, "abc", 0},
        {"drive-relative", "D:KAVRINTO", kFolderNotFullPath, "D:KAVRINTO", 0},
        {"drive alone", "D:", kFolderNotFullPath, "D:", 0},
        {"won sign", "D:\xa3\xdcKAVRINTO", kFolderNotFullPath, "D:\xa3\xdcKAVRINTO", 0},
        {"root-relative", "\\engine-folders-test\\KAVRINTO", kFolderNotFullPath,
         "\\engine-folders-test\\KAVRINTO", 0},
        {"long-path prefix", "\\\\?\\" + base + "KAVRINTO", kFolderNotFullPath,
         "\\\\?\\" + base + "KAVRINTO", 0},
        {"device prefix", "\\\\.\\" + base + "KAVRINTO", kFolderNotFullPath,
         "\\\\.\\" + base + "KAVRINTO", 0},
        {"device name", base + "AUX\\", kFolderReservedName, base + "AUX\\", 0},
        {"device name below", base + "New\\CON\\", kFolderReservedName, base + "New\\CON\\", 0},
        {"device name taken back", base + "CON\\..\\KAVRINTO", kFolderReservedName,
         base + "CON\\..\\KAVRINTO", 0},
        {"stream", base + "New\\KAVRINTO:stream", kFolderReservedName,
         base + "New\\KAVRINTO:stream", 0},
        // Too long once resolved, or too long to resolve.
        {"235 bytes", base + "New\\" + std::string(235 - base.size() - 4, 'b'), kFolderTooLong,
         base + "New\\" + std::string(235 - base.size() - 4, 'b'), 0},
        {"260 bytes of text", base + std::string(260 - base.size() - 3, 'c') + "\\..",
         kFolderTooLong, base + std::string(260 - base.size() - 3, 'c') + "\\..", 0},
        // Made, then refused: a name the system cannot make, on its own or on a drive that is not
        // there.
        {"invalid character", base + "New\\A<B", kFolderNotMade, base + "New\\A<B",
         ERROR_INVALID_NAME},
        {"missing drive", "Q:\\", kFolderNotMade, "Q:\\KAVRINTO", ERROR_PATH_NOT_FOUND},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const CMakeCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        const std::vector<std::string> before = Everything();
        InstallFolderResult result = MakeInstallFolder(c.text.c_str());
        EXPECT_STREQ(VerdictName(result.eVerdict), VerdictName(c.eVerdict));
        EXPECT_STREQ(result.strFolder, c.folder.c_str());
        // Wine reports a drive that is not there as a file not found, Windows as a path.
        if (c.dwError != ERROR_PATH_NOT_FOUND || result.dwError != ERROR_FILE_NOT_FOUND)
        {
            EXPECT_EQ(result.dwError, c.dwError);
        }
        if (c.eVerdict == kFolderTaken)
        {
            EXPECT_TRUE(IsFolder(c.folder + "\\Driver"));
            // What the row made goes, from the shallowest level that did not stand before.
            int anEnds[kMaxFolderLevels];
            const std::string driver = c.folder + "\\Driver";
            const int nLevels = FolderLevelEnds(driver.c_str(), anEnds, kMaxFolderLevels);
            for (int l = 0; l < nLevels; ++l)
            {
                const std::string level = driver.substr(0, anEnds[l]);
                if (std::find(before.begin(), before.end(), level) == before.end() &&
                    std::find(before.begin(), before.end(), level + "\\") == before.end())
                {
                    ASSERT_TRUE(RemovePath(level));
                    break;
                }
            }
        }
        EXPECT_EQ(Everything(), before) << "a refused folder left something, or removed the "
                                           "user's; or a taken one made more than its folders";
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
    std::string install;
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

}  // namespace
