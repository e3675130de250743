// Whole runs of the installer as a user makes them, each from a clean sandbox: a way of choosing
// the install folder, the whole chain of pages, one of the two installations, and "Exit". After
// each run the prefix is compared with a snapshot taken before it: the run leaves exactly the
// install folder with the main program, the driver folder with the driver package, the two
// settings and the desktop shortcut, each with its exact contents, and nothing else. Korean
// folders (code page 949, two bytes a character) run beside the ASCII ones. Each run's shortcut
// is also left on the host for lnkinfo, an independent reader (lnkinfo_check.sh).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <shlobj.h>

#include "tests/acceptance/PrefixSnapshot.h"
#include "tests/support/ChainTest.h"
#include "tests/support/GuiHarness.h"

using namespace harness;

namespace {

// This build's developer access code, from the build's configuration.
const char kAccessCode[] = KAVRINTO_EXPECTED_ACCESS_CODE;

const char kVendorKeyName[] = "Velmora";
// The letter case of the settings key as the first access makes it: the welcome page's write.
const char kSettingsKeyAsCreated[] = "Kavrinto";

enum EFolderChoice
{
    kDefaultFolder,       // "Next  >>" on the folder field as it opens
    kTypedFolder,         // a folder typed into the folder field (Korean put in whole)
    kBrowsedFolder,       // a folder picked in "Browse"
    kDriveRoot,           // the drive root D:\ typed, installed into D:\KAVRINTO
    kEarlierInstallation  // the default folder, which holds an earlier installation
};

struct CFolderRow
{
    const char* pszName;
    EFolderChoice eChoice;
    const char* pszFolderText;     // typed into the folder field or the browser; NULL for none
    const char* pszInstallFolder;  // where the run installs
    const char* pszDesktopName;    // the user's desktop folder in the profile; NULL: as it is
};

// C:\한국어 폴더 (Korean folder)
const char kKoreanTypedFolder[] = "C:\\\xc7\xd1\xb1\xb9\xbe\xee\x20\xc6\xfa\xb4\xf5";
// D:\설치 (installation)
const char kKoreanBrowsedFolder[] = "D:\\\xbc\xb3\xc4\xa1";
// "바탕 화면" (desktop), the desktop folder's name on Korean Windows
const char kKoreanDesktopName[] = "\xb9\xd9\xc5\xc1\x20\xc8\xad\xb8\xe9";

const CFolderRow kFolderRows[] = {
    {"DefaultFolder", kDefaultFolder, NULL, "C:\\KAVRINTO", NULL},
    {"TypedFolder", kTypedFolder, "C:\\Program Files\\KAVRINTO", "C:\\Program Files\\KAVRINTO",
     NULL},
    // A folder of the user's, made before the run.
    {"BrowsedFolder", kBrowsedFolder, "D:\\Tools", "D:\\Tools", NULL},
    {"DriveRoot", kDriveRoot, "D:\\", "D:\\KAVRINTO", NULL},
    {"EarlierInstallation", kEarlierInstallation, NULL, "C:\\KAVRINTO", NULL},
    {"KoreanTypedFolder", kTypedFolder, kKoreanTypedFolder, kKoreanTypedFolder, NULL},
    {"KoreanBrowsedFolder", kBrowsedFolder, kKoreanBrowsedFolder, kKoreanBrowsedFolder, NULL},
    {"KoreanDesktop", kDefaultFolder, NULL, "C:\\KAVRINTO", kKoreanDesktopName},
};

struct CModeRow
{
    const char* pszName;
    bool bDeveloper;
    const char* pszMode;  // "USB Downloader" afterwards
    const char* pszDoneCaption;
    int nDoneExit;
};

const CModeRow kModeRows[] = {
    {"Developer", true, "1", kDeveloperDoneCaption, kDeveloperDoneExit},
    {"ServiceCentre", false, "0", kServiceDoneCaption, kServiceDoneExit},
};

const char kUserShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Gives the sandbox user another desktop folder in the profile, named as on Korean Windows, and
// puts the user's own back. The profile names it in "User Shell Folders"; Wine's shell derives
// "Shell Folders", which the installer reads, from there.
class CUserDesktop
{
public:
    ~CUserDesktop() { Restore(); }

    void MoveTo(const std::string& name)
    {
        std::string desktop = DesktopFolder();
        ASSERT_FALSE(desktop.empty());
        m_userShellFolder = ReadRegValue(HKEY_CURRENT_USER, kUserShellFoldersKey, "Desktop");
        m_shellFolder = ReadRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop");
        m_bMoved = true;
        m_folder = desktop.substr(0, desktop.rfind('\\') + 1) + name;
        ASSERT_TRUE(MakeFolders(m_folder));
        ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, kUserShellFoldersKey, "Desktop", REG_EXPAND_SZ,
                                  StoredText(m_folder)));
        // The shell brings "Shell Folders" up to date when it looks the folder up.
        char szFound[MAX_PATH] = "";
        ASSERT_EQ(
            ::SHGetFolderPathA(NULL, CSIDL_DESKTOPDIRECTORY, NULL, SHGFP_TYPE_CURRENT, szFound),
            S_OK);
        EXPECT_EQ(std::string(szFound), m_folder);
        ASSERT_EQ(DesktopFolder(), m_folder) << "\"Shell Folders\" did not follow";
    }

    void Restore()
    {
        if (!m_bMoved)
            return;
        m_bMoved = false;
        RestoreValue(kUserShellFoldersKey, m_userShellFolder);
        RestoreValue(kShellFoldersKey, m_shellFolder);
        EXPECT_TRUE(RemovePath(m_folder));
    }

private:
    static void RestoreValue(const char* pszKey, const CRegValue& value)
    {
        if (value.bExists)
        {
            EXPECT_TRUE(
                WriteRegValue(HKEY_CURRENT_USER, pszKey, "Desktop", value.dwType, value.strData));
        }
    }

    bool m_bMoved = false;
    std::string m_folder;
    CRegValue m_userShellFolder;
    CRegValue m_shellFolder;
};

class WholeRunTest : public chain::ChainTest,
                     public ::testing::WithParamInterface<std::tuple<CFolderRow, CModeRow>>
{
protected:
    virtual void TearDown()
    {
        m_desktop.Restore();
        InstallerTest::TearDown();
    }

    const CFolderRow& Folder() const { return std::get<0>(GetParam()); }
    const CModeRow& Mode() const { return std::get<1>(GetParam()); }

    std::string InstallFolder() const { return Folder().pszInstallFolder; }
    std::string DriverFolder() const { return InstallFolder() + "\\Driver"; }
    std::string ProgramPath() const { return InstallFolder() + "\\" + kMainProgramFile.pszName; }

    std::string StandInLog(const char* pszName) const
    {
        return std::string(kScratchFolder) + "\\" + pszName;
    }

    // Walks the whole chain: the folder as the row chooses it, the driver installation with
    // the stand-in ending at once, the installation of the given mode, and "Exit". Its exit
    // code goes to *pExitCode.
    void RunWholeChain(const CModeRow& mode, const std::string& standInLog, DWORD* pExitCode)
    {
        HWND hWelcome = StartAtWelcome(
            {"KAVRINTO_STANDIN_EXIT=auto", "KAVRINTO_STANDIN_LOG=" + standInLog}, kVisible);
        ASSERT_TRUE(hWelcome != NULL);
        ASSERT_NO_FATAL_FAILURE(ChooseFolder(hWelcome));
        HWND hDriver = WalkToDriverPage(hWelcome);
        ASSERT_TRUE(hDriver != NULL);

        // The access page comes first; it reacts once the stand-in has ended.
        HWND hAccess = WalkToAccessPage(hDriver, kVisible, kWaitMs);
        ASSERT_TRUE(hAccess != NULL);
        ASSERT_TRUE(WaitUntil([&] { return ReadStandInLog(standInLog).starts.size() == 1; },
                              kInstallWaitMs))
            << "the driver setup program did not run once";
        ASSERT_TRUE(WaitUntilReady(hAccess))
            << "the access page stayed busy after the driver setup program";

        if (mode.bDeveloper)
        {
            ASSERT_TRUE(TypeCode(hAccess, kAccessCode));
        }
        ASSERT_TRUE(ClickButton(hAccess, mode.bDeveloper ? kAccessIdentify : kAccessNext));
        HWND hDone = WaitForVisibleWindow(m_installer.Id(), mode.pszDoneCaption, kInstallWaitMs);
        ASSERT_TRUE(hDone != NULL)
            << "the completion page \"" << mode.pszDoneCaption << "\" did not come";
        ASSERT_TRUE(ClickButton(hDone, mode.nDoneExit));
        ASSERT_TRUE(m_installer.WaitForExit(kExitWaitMs, pExitCode))
            << "the installer did not end on \"Exit\"";
    }

    void ChooseFolder(HWND hWelcome)
    {
        switch (Folder().eChoice)
        {
        case kDefaultFolder:
        case kEarlierInstallation:
            break;
        case kTypedFolder:
        case kDriveRoot:
            ASSERT_TRUE(TypeWelcomeFolder(hWelcome, Folder().pszFolderText));
            break;
        case kBrowsedFolder:
        {
            ASSERT_TRUE(ClickButton(hWelcome, kWelcomeBrowse));
            HWND hBrowser = WaitForVisibleWindow(m_installer.Id(), kFolderBrowserCaption);
            ASSERT_TRUE(hBrowser != NULL) << "the folder browser did not open";
            ASSERT_TRUE(PickFolderInBrowser(hBrowser, Folder().pszFolderText))
                << "the folder browser does not offer " << Folder().pszFolderText;
            ASSERT_TRUE(ClickButton(hBrowser, IDOK));
            ASSERT_TRUE(WaitForWindowGone(m_installer.Id(), kFolderBrowserCaption));
            ASSERT_TRUE(WaitUntil([&] {
                return ControlText(hWelcome, kWelcomeFolder) == Folder().pszFolderText;
            })) << "the folder field shows \""
                << ControlText(hWelcome, kWelcomeFolder) << "\"";
            break;
        }
        }
    }

    // What the row needs in place before the run: the folder to browse to, or an earlier
    // installation (a whole run of the other mode) aged as an older version would be.
    void PrepareRow()
    {
        if (Folder().pszDesktopName != NULL)
        {
            ASSERT_NO_FATAL_FAILURE(m_desktop.MoveTo(Folder().pszDesktopName));
        }
        if (Folder().eChoice == kBrowsedFolder)
        {
            ASSERT_TRUE(MakeFolders(Folder().pszFolderText));
        }
        if (Folder().eChoice != kEarlierInstallation)
            return;

        const CModeRow& otherMode = Mode().bDeveloper ? kModeRows[1] : kModeRows[0];
        DWORD dwExitCode = 1;
        ASSERT_NO_FATAL_FAILURE(RunWholeChain(otherMode, StandInLog("earlier.log"), &dwExitCode));
        ASSERT_EQ(dwExitCode, 0u);
        // An older main program, longer than this one, and an older setup script: both must
        // be replaced whole. A file of the user's own in the driver folder must stay.
        std::string program;
        ASSERT_TRUE(ReadFileBytes(ProgramPath(), &program));
        ASSERT_TRUE(WriteFileBytes(ProgramPath(), program + std::string(4096, 'x')));
        ASSERT_TRUE(WriteFileBytes(DriverFolder() + "\\vlm_bus.inf", "; an older script\r\n"));
        ASSERT_TRUE(WriteFileBytes(DriverFolder() + "\\notes.txt", "the user's own notes\r\n"));
    }

    // The entries that the run may add or change: the folders, the files, the settings key
    // and its two values, the shortcut.
    std::vector<std::string> EntriesTheRunMakes() const
    {
        std::vector<std::string> entries;
        entries.push_back(AnsiToUtf8(InstallFolder() + "\\"));
        entries.push_back(AnsiToUtf8(DriverFolder() + "\\"));
        for (int i = 0; i < kDriverPackageFileCount; ++i)
            entries.push_back(AnsiToUtf8(DriverFolder() + "\\" + kDriverPackageFiles[i].pszName));
        entries.push_back(AnsiToUtf8(ProgramPath()));
        entries.push_back(AnsiToUtf8(DesktopShortcutPath()));
        entries.push_back(std::string("HKCU\\Software\\") + kVendorKeyName + "\\");
        entries.push_back(std::string("HKCU\\") + kSettingsKey + "\\");
        entries.push_back(std::string("HKCU\\") + kSettingsKey + "\\[FilePath]");
        entries.push_back(std::string("HKCU\\") + kSettingsKey + "\\[USB Downloader]");
        return entries;
    }

    void ExpectNothingElseChanged(const std::vector<CSnapshotChange>& changes)
    {
        std::vector<std::string> allowed = EntriesTheRunMakes();
        CNoCaseLess less;
        std::string unexpected;
        for (size_t i = 0; i < changes.size(); ++i)
        {
            const CSnapshotChange& change = changes[i];
            if (IsMaintainedByWine(change) || IsTheHarnessOwn(change.strName))
                continue;
            bool bAllowed = false;
            for (size_t j = 0; j < allowed.size() && !bAllowed; ++j)
                bAllowed = change.eKind != CSnapshotChange::kRemoved &&
                           !less(change.strName, allowed[j]) && !less(allowed[j], change.strName);
            if (!bAllowed)
                unexpected += "\n  " + change.Describe();
        }
        EXPECT_TRUE(unexpected.empty()) << "the run changed more than it should:" << unexpected;
    }

    // The harness's own files: its copy of the installer and its scratch folder (the
    // stand-in's log).
    static bool IsTheHarnessOwn(const std::string& name)
    {
        return IsAtOrBelow(name, std::string(kInstallerCopyFolder) + "\\") ||
               IsAtOrBelow(name, std::string(kScratchFolder) + "\\");
    }

    void ExpectInstalledFiles(const CPrefixSnapshot& after)
    {
        for (int i = 0; i <= kDriverPackageFileCount; ++i)
        {
            bool bProgram = i == kDriverPackageFileCount;
            std::string name = bProgram ? kMainProgramFile.pszName : kDriverPackageFiles[i].pszName;
            std::string path = (bProgram ? InstallFolder() : DriverFolder()) + "\\" + name;
            CPrefixSnapshot::const_iterator found = after.find(AnsiToUtf8(path));
            ASSERT_TRUE(found != after.end()) << path << " is missing";
            // The name as the folder lists it, letter case included.
            EXPECT_EQ(found->first, AnsiToUtf8(path));
            if (bProgram)
            {
                ExpectMainProgramAt(path);
                continue;
            }
            EXPECT_TRUE(FilesEqual(path, PayloadFilePath(name)))
                << path << " does not hold the bytes of the build's " << name << " ("
                << FileSize(path) << " bytes, the build's " << FileSize(PayloadFilePath(name))
                << ")";
        }
    }

    void ExpectSettings()
    {
        EXPECT_EQ(StoredKeyName(HKEY_CURRENT_USER, "Software", kVendorKeyName), kVendorKeyName);
        EXPECT_EQ(StoredKeyName(HKEY_CURRENT_USER, std::string("Software\\") + kVendorKeyName,
                                kSettingsKeyAsCreated),
                  kSettingsKeyAsCreated);

        CRegValue filePath = ReadSetting("FilePath");
        ASSERT_TRUE(filePath.bExists);
        EXPECT_EQ(filePath.dwType, (DWORD)REG_SZ);
        EXPECT_EQ(filePath.strData, StoredText(InstallFolder()));

        CRegValue mode = ReadSetting("USB Downloader");
        ASSERT_TRUE(mode.bExists);
        EXPECT_EQ(mode.dwType, (DWORD)REG_SZ);
        EXPECT_EQ(mode.strData, StoredText(Mode().pszMode));
    }

    void ExpectShortcut()
    {
        harness::ExpectShortcut(DesktopShortcutPath(), ProgramPath(), ProgramPath(),
                                InstallFolder());
        // Resolving finds the target without a window and without rewriting the link.
        CShellLinkView shortcut = LoadShellLink(DesktopShortcutPath(), true);
        ASSERT_EQ(shortcut.hrLoad, S_OK) << "no shortcut at " << DesktopShortcutPath();
        EXPECT_EQ(shortcut.hrResolve, S_OK);
        EXPECT_TRUE(FilesEqual(shortcut.strPath, PayloadFilePath(kMainProgramFile.pszName)))
            << "the shortcut's target " << shortcut.strPath << " is not the program";
        KeepShortcutForTheHost();
    }

    // The host path of this run's copy of the shortcut, without ".lnk" or ".expected".
    std::string KeptShortcutName() const
    {
        return GetEnv("KAVRINTO_SHORTCUTS_DIR") + "/" + Folder().pszName + "_" + Mode().pszName;
    }

    // A copy of the shortcut and what it must hold, for the host's own reader (lnkinfo, in the
    // test lnkinfo_check): $KAVRINTO_SHORTCUTS_DIR/<run>.lnk and <run>.expected, one
    // "Field: value" line per field as lnkinfo prints it, the texts in UTF-8.
    void KeepShortcutForTheHost()
    {
        ASSERT_FALSE(GetEnv("KAVRINTO_SHORTCUTS_DIR").empty())
            << "KAVRINTO_SHORTCUTS_DIR is not set";
        std::string name = KeptShortcutName();
        std::string expected = "Local path: " + AnsiToUtf8(ProgramPath()) + "\n" +
                               "Description: KAVRINTO\n" +
                               "Working directory: " + AnsiToUtf8(InstallFolder()) + "\n" +
                               "Icon location: " + AnsiToUtf8(ProgramPath()) + "\n" +
                               "Icon index: 0\n" + "Hot Key value: 0\n";
        ASSERT_TRUE(::CopyFileA(DesktopShortcutPath().c_str(),
                                UnixPathToWindows(name + ".lnk").c_str(), FALSE));
        ASSERT_TRUE(WriteFileBytes(UnixPathToWindows(name + ".expected"), expected));
    }

    void ExpectStandInRanOnce()
    {
        CStandInLog log = ReadStandInLog(StandInLog("standin.log"));
        EXPECT_TRUE(log.bEveryLineEnded);
        ASSERT_EQ(log.starts.size(), 1u);
        const CStandInStart& start = log.starts[0];
        EXPECT_EQ(::lstrcmpiA(start.module.c_str(), (DriverFolder() + "\\Setup.exe").c_str()), 0)
            << "the driver setup program ran as " << start.module;
        EXPECT_EQ(start.package, "complete");
    }

    CUserDesktop m_desktop;
};

TEST_P(WholeRunTest, LeavesExactlyTheInstallationBehind)
{
    // What an earlier run of this row kept for the host goes first.
    ::DeleteFileA(UnixPathToWindows(KeptShortcutName() + ".lnk").c_str());
    ::DeleteFileA(UnixPathToWindows(KeptShortcutName() + ".expected").c_str());
    ASSERT_NO_FATAL_FAILURE(PrepareRow());
    CPrefixSnapshot before = TakePrefixSnapshot();

    DWORD dwExitCode = 1;
    ASSERT_NO_FATAL_FAILURE(RunWholeChain(Mode(), StandInLog("standin.log"), &dwExitCode));
    EXPECT_EQ(dwExitCode, 0u);

    CPrefixSnapshot after = TakePrefixSnapshot();
    ExpectNothingElseChanged(CompareSnapshots(before, after));
    ExpectInstalledFiles(after);
    ExpectSettings();
    ExpectShortcut();
    ExpectStandInRanOnce();
}

std::string RunName(const ::testing::TestParamInfo<std::tuple<CFolderRow, CModeRow>>& info)
{
    return std::string(std::get<0>(info.param).pszName) + "_" + std::get<1>(info.param).pszName;
}

INSTANTIATE_TEST_SUITE_P(AllWays, WholeRunTest,
                         ::testing::Combine(::testing::ValuesIn(kFolderRows),
                                            ::testing::ValuesIn(kModeRows)),
                         RunName);

}  // namespace
