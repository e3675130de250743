// The main program installation and its desktop shortcut, on the sandboxed prefix's drives and
// registry. The shell's "Desktop" folder is pointed at a folder of the test's own for each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MainProgram.h"
#include "engine/Settings.h"
#include "payload/PayloadTable.h"
#include "tests/support/HarnessFiles.h"

using namespace harness;

namespace {

const char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string MainProgramBytes()
{
    const PayloadItem& item = g_payloadTable[kMainProgramItem];
    return std::string((const char*)item.pContent, item.nLength);
}

// Moves an existing folder out of the way for the test's lifetime, then puts it back.
class CFolderSetAside
{
public:
    explicit CFolderSetAside(const std::string& path)
        : m_path(path), m_aside(path + ".set-aside-by-engine-test"), m_bMoved(false)
    {
        if (IsFolder(m_path))
        {
            RemovePath(m_aside);
            m_bMoved = MoveFileA(m_path.c_str(), m_aside.c_str()) != 0;
        }
    }
    ~CFolderSetAside()
    {
        RemovePath(m_path);
        if (m_bMoved)
            MoveFileA(m_aside.c_str(), m_path.c_str());
    }
    bool IsClear() const { return !IsFolder(m_path); }

private:
    std::string m_path;
    std::string m_aside;
    bool m_bMoved;
};

class MainProgramTest : public ::testing::Test
{
protected:
    // Wine's first CoInitialize in a process rewrites the shell's "Shell Folders" values from
    // its own profile; done once here, it cannot undo a test's own "Desktop" value later.
    static void SetUpTestSuite()
    {
        if (SUCCEEDED(CoInitialize(NULL)))
            CoUninitialize();
    }

    MainProgramTest()
        : m_settings(HKEY_CURRENT_USER, kSettingsKey),
          m_desktopValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop"),
          m_defaultFolder("C:\\KAVRINTO"), m_driveRootFolder("D:\\KAVRINTO")
    {}

    void SetUp() override
    {
        ASSERT_TRUE(m_settings.IsSaved());
        ASSERT_TRUE(m_defaultFolder.IsClear());
        ASSERT_TRUE(m_driveRootFolder.IsClear());
        ASSERT_TRUE(RemovePath(m_root));
        ASSERT_TRUE(MakeFolders(m_desktop));
        ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop", REG_SZ,
                                  StoredText(m_desktop)));
        ASSERT_FALSE(IsFile("C:\\KAVRINTO.LNK"));
        ASSERT_FALSE(IsFile("D:\\KAVRINTO.LNK"));
        ASSERT_EQ(g_payloadTable[kMainProgramItem].nLength, kMainProgramFile.nSize);
        // The program checks compare with the build's payload folder: it holds what the engine
        // carries.
        ASSERT_TRUE(FileBytes(PayloadFilePath(kMainProgramFile.pszName)) == MainProgramBytes());
    }

    void TearDown() override
    {
        EXPECT_TRUE(RemovePath(m_root));
        // A shortcut saved at a drive root would mean the desktop folder was taken as empty.
        EXPECT_FALSE(IsFile("C:\\KAVRINTO.LNK"));
        EXPECT_FALSE(IsFile("D:\\KAVRINTO.LNK"));
        RemovePath("C:\\KAVRINTO.LNK");
        RemovePath("D:\\KAVRINTO.LNK");
    }

    void SetFilePath(const std::string& folder)
    {
        ASSERT_EQ(WriteSetting(HKEY_CURRENT_USER, kSettingsKey, kFilePathValue, folder.c_str()), 1);
    }

    std::string ShortcutPath() const { return m_desktop + "\\KAVRINTO.LNK"; }

    // The shortcut on the test's desktop, read through the shell and from its bytes.
    void ExpectShortcut(const std::string& target, const std::string& workingDirectory)
    {
        harness::ExpectShortcut(ShortcutPath(), target, LinkTargetOf(target), workingDirectory);
    }

    CRegistryKeySnapshot m_settings;
    CRegistryValueSnapshot m_desktopValue;
    CFolderSetAside m_defaultFolder;
    CFolderSetAside m_driveRootFolder;
    const std::string m_root = "D:\\engine-main-test";
    const std::string m_desktop = m_root + "\\Desktop";
};

// The folder this run prepared, whatever "FilePath" holds by then (an earlier run's, or another
// installer's running at the same time): one install folder per run.
TEST_F(MainProgramTest, WritesProgramIntoThisRunsFolderWithShortcut)
{
    ASSERT_TRUE(MakeFolders("D:\\KAVRINTO"));
    ASSERT_TRUE(MakeFolders(m_root + "\\ThisRun"));
    SetFilePath("D:\\KAVRINTO");

    MainProgramResult result = InstallMainProgram((m_root + "\\ThisRun").c_str());

    EXPECT_TRUE(result.bProgramWhole);
    EXPECT_TRUE(result.bShortcutSaved);
    ExpectMainProgramAt(m_root + "\\ThisRun\\KAVRINTO.exe");
    EXPECT_FALSE(IsFile("D:\\KAVRINTO\\KAVRINTO.exe"));
    ExpectShortcut(m_root + "\\ThisRun\\KAVRINTO.exe", m_root + "\\ThisRun");
}

// "C:\Tools\" style: two backslashes before the file name, the working directory is the folder
// text itself, trailing backslash included.
TEST_F(MainProgramTest, TrailingBackslashInInstallFolder)
{
    const std::string folder = m_root + "\\Tools\\";
    ASSERT_TRUE(MakeFolders(m_root + "\\Tools"));

    InstallMainProgram(folder.c_str());

    ExpectMainProgramAt(m_root + "\\Tools\\KAVRINTO.exe");
    ExpectShortcut(folder + "\\KAVRINTO.exe", folder);
}

TEST_F(MainProgramTest, ExistingFilesAreReplaced)
{
    const std::string folder = m_root + "\\Again";
    ASSERT_TRUE(MakeFolders(folder));
    ASSERT_TRUE(WriteFileBytes(folder + "\\KAVRINTO.exe", std::string(400000, '\xAB')));
    ASSERT_TRUE(WriteFileBytes(ShortcutPath(), std::string(5000, '\xCD')));

    InstallMainProgram(folder.c_str());

    ExpectMainProgramAt(folder + "\\KAVRINTO.exe");
    ExpectShortcut(folder + "\\KAVRINTO.exe", folder);
}

// A program file that cannot be replaced (held open without write sharing, as by a running copy)
// stays as it was. The shortcut is saved only when that file is the program byte for byte.
TEST_F(MainProgramTest, ProgramInUseStaysAsItWasShortcutOnlyToTheWholeProgram)
{
    const std::string folder = m_root + "\\InUse";
    const std::string program = folder + "\\KAVRINTO.exe";
    struct InUseCase
    {
        const char* pszName;
        std::string bytes;  // the running copy's
        bool bWhole;
    };
    const InUseCase cases[] = {
        {"another program", "the program that is running", false},
        {"an older program, longer", MainProgramBytes() + "an older tail", false},
        {"this program", MainProgramBytes(), true},
    };
    ASSERT_TRUE(MakeFolders(folder));
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const InUseCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(WriteFileBytes(program, c.bytes));
        HANDLE hHeld = CreateFileA(program.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                                   OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
        MainProgramResult result = InstallMainProgram(folder.c_str());
        CloseHandle(hHeld);

        EXPECT_EQ(result.bProgramWhole, (BOOL)c.bWhole);
        EXPECT_EQ(result.bShortcutSaved, (BOOL)c.bWhole);
        EXPECT_TRUE(FileBytes(program) == c.bytes) << "the file in use was changed";
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>(1, "KAVRINTO.exe"))
            << "a temporary file was left";
        if (c.bWhole)
        {
            ExpectShortcut(program, folder);
        }
        else
        {
            EXPECT_FALSE(IsFile(ShortcutPath()));
        }
        RemovePath(ShortcutPath());
    }
}

// The program is written into its temporary file beside it first, the folder, "\~KAVRINTO-22.tmp"
// (17 characters) and the terminator: a folder of 242 characters fits MAX_PATH, one of 243 is
// refused (its program path, 13 characters more than the folder, would fit), with nothing
// written anywhere and no shortcut, and never replaced by the default folder.
TEST_F(MainProgramTest, FolderTooLongForProgramPathWritesNothing)
{
    const std::string prefix = m_root + "\\";
    const std::string folder242 = prefix + std::string(242 - prefix.size(), 'L');
    const std::string folder243 = prefix + std::string(243 - prefix.size(), 'M');
    const std::string folder259 = prefix + std::string(259 - prefix.size(), 'N');
    ASSERT_EQ(242u, folder242.size());
    ASSERT_TRUE(MakeFolders(folder242));
    ASSERT_TRUE(MakeFolders(folder243));
    ASSERT_TRUE(CreateDirectoryA("C:\\KAVRINTO", NULL));

    InstallMainProgram(folder242.c_str());
    ExpectMainProgramAt(folder242 + "\\KAVRINTO.exe");
    ExpectShortcut(folder242 + "\\KAVRINTO.exe", folder242);
    ASSERT_TRUE(RemovePath(ShortcutPath()));
    ASSERT_TRUE(RemovePath(folder242 + "\\KAVRINTO.exe"));

    // "FilePath" is not read: a stored folder that would fit never stands in for a long one.
    SetFilePath(folder242);
    struct RefusedCase
    {
        const char* pszName;
        std::string argument;
    };
    const RefusedCase cases[] = {
        {"install folder of 243 characters", folder243},
        {"install folder of 259 characters", folder259},
        {"install folder of 260 characters", "C:\\" + std::string(257, 'B')},
        {"install folder of 300 characters", std::string(300, 'A')},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const RefusedCase& c = cases[i];
        SCOPED_TRACE(c.pszName);

        MainProgramResult result = InstallMainProgram(c.argument.c_str());
        EXPECT_FALSE(result.bProgramWhole);
        EXPECT_FALSE(result.bShortcutSaved);

        WIN32_FIND_DATAA found;
        HANDLE hFind = FindFirstFileA((folder243 + "\\*").c_str(), &found);
        ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
        int nEntries = 0;
        do
            ++nEntries;
        while (FindNextFileA(hFind, &found));
        FindClose(hFind);
        EXPECT_EQ(nEntries, 2) << "only . and .. in the 243-character folder";
        EXPECT_FALSE(IsFile(m_root + "\\KAVRINTO.exe"));
        EXPECT_FALSE(IsFile(folder242 + "\\KAVRINTO.exe"));
        EXPECT_FALSE(IsFile("C:\\KAVRINTO\\KAVRINTO.exe"));
        EXPECT_FALSE(IsFile(ShortcutPath()));
    }
}

// Length limits count bytes of code page 949, two for each Korean character: a program whose
// temporary path beside it, the longer of the two, is 258 or 259 bytes is written with its
// shortcut, one of 260 or 261 bytes is refused, with nothing written and no shortcut; a Korean
// desktop folder whose shortcut path is that long likewise.
TEST_F(MainProgramTest, KoreanPathsCountInBytes)
{
    ASSERT_TRUE(CreateDirectoryA("C:\\KAVRINTO", NULL));
    // The Korean folders all lie below this one.
    const std::string korean = KoreanPathOfBytes(m_root + "\\", m_root.size() + 1 + 160);
    const size_t aLengths[] = {258, 259, 260, 261};
    for (size_t i = 0; i < sizeof(aLengths) / sizeof(aLengths[0]); ++i)
    {
        const size_t nBytes = aLengths[i];
        SCOPED_TRACE(std::to_string(nBytes) + " bytes");
        const bool bFits = nBytes < MAX_PATH;

        // The program's temporary path: "FilePath" and "\~KAVRINTO-22.tmp" (17 bytes).
        const std::string folder = KoreanPathOfBytes(m_root + "\\", nBytes - 17);
        const std::string program = folder + "\\KAVRINTO.exe";
        ASSERT_EQ(nBytes, folder.size() + 17);
        ASSERT_TRUE(MakeFolders(folder));
        InstallMainProgram(folder.c_str());
        EXPECT_EQ(bFits, IsFile(program));
        if (bFits)
        {
            ExpectMainProgramAt(program);
            ExpectShortcut(program, folder);
        }
        else
        {
            EXPECT_TRUE(FolderEntries(folder).empty());
            EXPECT_FALSE(IsFile(ShortcutPath()));
        }
        EXPECT_FALSE(IsFile("C:\\KAVRINTO\\KAVRINTO.exe"));
        ASSERT_TRUE(RemovePath(korean));
        RemovePath(ShortcutPath());

        // The shortcut path: the desktop folder and "\KAVRINTO.LNK" (13 bytes).
        const std::string desktop = KoreanPathOfBytes(m_root + "\\", nBytes - 13);
        ASSERT_TRUE(MakeFolders(desktop));
        ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop", REG_SZ,
                                  StoredText(desktop)));
        const std::string shortProgram = m_root + "\\Program\\KAVRINTO.exe";
        ASSERT_TRUE(MakeFolders(m_root + "\\Program"));
        InstallMainProgram((m_root + "\\Program").c_str());
        ExpectMainProgramAt(shortProgram);
        EXPECT_EQ(bFits, IsFile(desktop + "\\KAVRINTO.LNK"));
        if (bFits)
        {
            CShellLinkView link = LoadShellLink(desktop + "\\KAVRINTO.LNK");
            EXPECT_EQ(S_OK, link.hrLoad);
            EXPECT_EQ(shortProgram, link.strPath);
        }
        EXPECT_EQ(bFits ? 1u : 0u, FolderEntries(desktop).size());
        ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop", REG_SZ,
                                  StoredText(m_desktop)));
        ASSERT_TRUE(RemovePath(korean));
        ASSERT_TRUE(RemovePath(m_root + "\\Program"));
    }
}

TEST_F(MainProgramTest, NoDesktopFolderMakesNoShortcut)
{
    const std::string folder = m_root + "\\NoDesktop";
    const std::string current = m_root + "\\Current";
    ASSERT_TRUE(MakeFolders(folder));
    ASSERT_TRUE(MakeFolders(current));
    char szWindows[MAX_PATH];
    ASSERT_NE(GetWindowsDirectoryA(szWindows, sizeof(szWindows)), 0u);
    struct DesktopCase
    {
        const char* pszName;
        bool bDelete;
        std::string desktop;
    };
    const DesktopCase cases[] = {
        {"value missing", true, ""},
        {"empty", false, ""},
        {"247 characters", false, m_desktop + "\\" + std::string(247 - m_desktop.size() - 1, 'D')},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const DesktopCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        if (c.bDelete)
        {
            ASSERT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop"));
        }
        else
        {
            ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop", REG_SZ,
                                      StoredText(c.desktop)));
        }
        if (!c.desktop.empty())
        {
            ASSERT_TRUE(MakeFolders(c.desktop));
        }

        // Run from a folder of the test's own, where a shortcut saved under a relative path
        // would show.
        ASSERT_TRUE(SetCurrentDirectoryA(current.c_str()));
        InstallMainProgram(folder.c_str());
        ASSERT_TRUE(SetCurrentDirectoryA(szWindows));

        ExpectMainProgramAt(folder + "\\KAVRINTO.exe");
        EXPECT_FALSE(IsFile(ShortcutPath()));
        EXPECT_FALSE(IsFile(current + "\\KAVRINTO.LNK"));
        if (!c.desktop.empty())
        {
            EXPECT_FALSE(IsFile(c.desktop + "\\KAVRINTO.LNK"));
        }
        ASSERT_TRUE(RemovePath(folder + "\\KAVRINTO.exe"));
    }
}

DWORD WINAPI InitialiseComOnFreshThread(LPVOID pResult)
{
    *(HRESULT*)pResult = CoInitialize(NULL);
    if (SUCCEEDED(*(HRESULT*)pResult))
        CoUninitialize();
    return 0;
}

// After InstallMainProgram the calling thread's COM state is what it was before: a leaked
// initialisation would make the next CoInitialize give S_FALSE, an extra CoUninitialize would
// end the caller's own apartment.
TEST_F(MainProgramTest, ComInitialisationIsBalanced)
{
    HRESULT hrFresh = E_FAIL;
    HANDLE hThread = CreateThread(NULL, 0, InitialiseComOnFreshThread, &hrFresh, 0, NULL);
    ASSERT_TRUE(hThread != NULL);
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    ASSERT_EQ(hrFresh, S_OK);

    const std::string folder = m_root + "\\Com";
    ASSERT_TRUE(MakeFolders(folder));
    struct ComCase
    {
        const char* pszName;
        std::string installFolder;
        bool bDesktopKnown;
        bool bProgramWhole;
        bool bShortcutSaved;
    };
    const ComCase cases[] = {
        {"shortcut saved", folder, true, true, true},
        // COM is initialised for the shortcut, which is then not made.
        {"no desktop folder", folder, false, true, false},
        {"program path refused", folder + "\\" + std::string(250, 'R'), true, false, false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const ComCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        RemovePath(ShortcutPath());
        if (c.bDesktopKnown)
        {
            ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop", REG_SZ,
                                      StoredText(m_desktop)));
        }
        else
        {
            ASSERT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop"));
        }

        // Uninitialised before, as a fresh thread.
        ASSERT_EQ(CoInitialize(NULL), hrFresh);
        CoUninitialize();
        MainProgramResult result = InstallMainProgram(c.installFolder.c_str());
        EXPECT_EQ(result.bProgramWhole, (BOOL)c.bProgramWhole);
        EXPECT_EQ(result.bShortcutSaved, (BOOL)c.bShortcutSaved);
        EXPECT_EQ(IsFile(ShortcutPath()), c.bShortcutSaved);
        HRESULT hrAfter = CoInitialize(NULL);
        if (SUCCEEDED(hrAfter))
            CoUninitialize();
        EXPECT_EQ(hrAfter, hrFresh);

        // The caller's own single-threaded apartment survives the call.
        ASSERT_EQ(CoInitialize(NULL), S_OK);
        EXPECT_EQ(InstallMainProgram(c.installFolder.c_str()).bShortcutSaved,
                  (BOOL)c.bShortcutSaved);
        hrAfter = CoInitialize(NULL);
        EXPECT_EQ(hrAfter, S_FALSE);
        if (SUCCEEDED(hrAfter))
            CoUninitialize();
        CoUninitialize();

        // A multithreaded apartment: CoInitialize fails inside and must not be balanced.
        ASSERT_EQ(CoInitializeEx(NULL, COINIT_MULTITHREADED), S_OK);
        EXPECT_EQ(InstallMainProgram(c.installFolder.c_str()).bProgramWhole, (BOOL)c.bProgramWhole);
        hrAfter = CoInitializeEx(NULL, COINIT_MULTITHREADED);
        EXPECT_EQ(hrAfter, S_FALSE);
        if (SUCCEEDED(hrAfter))
            CoUninitialize();
        CoUninitialize();

        hrAfter = CoInitialize(NULL);
        if (SUCCEEDED(hrAfter))
            CoUninitialize();
        EXPECT_EQ(hrAfter, hrFresh);
    }
}

}  // namespace
