// Whole runs that cannot install everything, or must not, each from a clean sandbox and through
// the real windows, as a user makes them: a folder the welcome page refuses (no full path:
// relative, drive-relative, root-relative, the won sign for a backslash, device and long-path
// prefixes, a leading blank; a device name or a colon in a name; Korean folders too long for the
// files that go into them; an invalid character, a file in the way, a read-only drive), each with
// the reason its warning gives, a folder whose missing levels are made, folders resolved from "."
// and ".." levels or a trailing blank or dots, a drive too small for the driver package or for the
// main program (small file systems as drives E: and F:, a read-only one as G:,
// with_small_drives.sh), an earlier read-only
// Setup.exe that is or is not the embedded one, files another program holds open, what a run
// ended in the middle of a write left, a settings key that cannot be written, and clean runs (one
// into the longest Korean folder that is taken).
// Each row checks the warning shown or its absence and its text, every file on the drives the
// run can reach byte for byte (no cut, empty or temporary file anywhere), every entry of C: and
// D: against what stood before (nothing made and left by a refused run, nothing but its own
// folders and files by a taken one), which Setup.exe started and how often, "FilePath" and "USB
// Downloader", the shortcut's target, and the exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>
#include <sddl.h>

#include "tests/acceptance/PrefixSnapshot.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ChainTest.h"
#include "tests/support/GuiHarness.h"

using namespace harness;

namespace {

const char kAccessCode[] = KAVRINTO_EXPECTED_ACCESS_CODE;

enum EFixture
{
    kNothing,
    kFileInTheWay,          // a file "C:\KAVRINTO" where the default install folder belongs
    kKoreanParent,          // the folder above the typed Korean folder exists
    kEarlierSetupEmbedded,  // a read-only C:\KAVRINTO\Driver\Setup.exe, the embedded one
    kEarlierSetupDiffers,   // a read-only C:\KAVRINTO\Driver\Setup.exe that differs from it
    kUnwritableSettings,    // the settings key holds "FilePath" D:\EarlierRun and takes no writes
    kKilledRunLeftovers,    // what a run ended in the middle of its writes left (kLeftovers)
    kHeldScript,            // C:\KAVRINTO\Driver\vlm_bus.inf, the embedded one, held open for
                            // writing by another program
    kHeldSetup,             // C:\KAVRINTO\Driver\Setup.exe, the embedded one, held open for
                            // writing by another program
    kHeldSetupDiffers,      // C:\KAVRINTO\Driver\Setup.exe, not the embedded one, held open for
                            // writing by another program
    kSetupRunning           // C:\KAVRINTO\Driver\Setup.exe runs already, from an earlier run
                            // ended while it waited
};

struct CRunRow
{
    const char* pszName;
    std::string typed;  // typed over the folder field; empty keeps the default
    EFixture eFixture;
    bool bRefused;        // the welcome page refuses the folder
    std::string install;  // the install folder: named by the warning, or installed into
    bool bDeveloper;      // the access page's route
    bool bPackageWhole;   // all 21 driver files whole in the driver folder
    bool bSetupStarts;
    bool bProgramWhole;  // KAVRINTO.exe whole, and the shortcut to it
    bool bSettingsStored;
};

const char kEarlierFilePath[] = "D:\\EarlierRun";
// The top of a folder whose missing levels the run makes; not among the folders the sandbox's
// reset removes.
const char kToolsFolder[] = "C:\\Tools";
const char kEarlierSetupTail[] = "an earlier driver setup program's tail";

// The files a killed run leaves under its writer's names, each item's own beside the item's file
// ("~KAVRINTO-07.tmp" for item 7, "~KAVRINTO-07.old" for its earlier file set aside): empty ones
// and whole copies of items; and the user's files of names close to those, which all stay.
struct CLeftover
{
    bool bDriverFolder;
    const char* pszName;
    const char* pszCopyOf;  // a payload file whose bytes it holds; NULL: kText, or empty
    bool bText;
    bool bHeld;  // held open by another process, sharing everything
    bool bStays;
};

const char kLeftoverText[] = "a file of another program";

const CLeftover kLeftovers[] = {
    {false, "~KAVRINTO-22.tmp", "KAVRINTO.exe", false, false, false},
    {true, "~KAVRINTO-01.tmp", "vlm_bus.sys", false, false, false},
    {true, "~KAVRINTO-21.tmp", "Setup.exe", false, false, false},
    {true, "~KAVRINTO-05.tmp", NULL, false, false, false},
    // Set aside by the renames of Windows 9x: back under its name, then replaced.
    {true, "~KAVRINTO-12.old", NULL, true, false, false},
    // Held, it keeps its item from being written: that item stands whole from an earlier run.
    {true, "~KAVRINTO-07.tmp", "vlm_serd.sys", false, true, true},
    {true, "vlm_serd.sys", "vlm_serd.sys", false, false, true},
    // The user's own.
    {false, "kv1A.tmp", NULL, true, false, true},
    {false, "KV00FF.TMP", NULL, true, false, true},
    {true, "kv7.tmp", NULL, true, false, true},
    {false, "~KAVRINTO-7.tmp", NULL, true, false, true},
    {false, "~KAVRINTO-07.TMP.bak", NULL, true, false, true},
    {false, "~KAVRINTO-07.tmp", NULL, true, false, true},
    {true, "~KAVRINTO-22.tmp", NULL, true, false, true},
    {true, "~KAVRINTO-12.old.txt", NULL, true, false, true},
};

std::vector<CRunRow> Rows()
{
    const std::string korean234 = KoreanPathOfBytes("D:\\", 234);
    const std::string korean240 = KoreanPathOfBytes("D:\\", 240);
    const std::string korean246 = KoreanPathOfBytes("D:\\", 246);
    const std::string korean259 = KoreanPathOfBytes("D:\\", 259);
    //       name, typed, fixture, refused, install, developer, package, setup, program, settings
    return {
        // No full path: the folder would depend on the current drive and folder, which for an
        // elevated installer may be C:\Windows\System32.
        {"Relative", "KAVRINTO", kNothing, true, "KAVRINTO", false, false, false, false, false},
        {"ThreeCharactersRelative", "abc", kNothing, true, "abc", false, false, false, false,
         false},
        {"DriveAlone", "D:", kNothing, true, "D:", false, false, false, false, false},
        {"DriveRelative", "D:KAVRINTO", kNothing, true, "D:KAVRINTO", false, false, false, false,
         false},
        // The full-width won sign (code page 949: a3 dc) that a Korean screen shows for "\".
        {"WonSign", "C:\xa3\xdcKAVRINTO", kNothing, true, "C:\xa3\xdcKAVRINTO", false, false, false,
         false, false},
        {"RootRelative", "\\KAVRINTO", kNothing, true, "\\KAVRINTO", false, false, false, false,
         false},
        {"LongPathPrefix", "\\\\?\\C:\\KAVRINTO", kNothing, true, "\\\\?\\C:\\KAVRINTO", false,
         false, false, false, false},
        {"DevicePrefix", "\\\\.\\C:\\KAVRINTO", kNothing, true, "\\\\.\\C:\\KAVRINTO", false, false,
         false, false, false},
        // Names Windows refuses and Wine makes.
        {"DeviceName", "C:\\AUX\\", kNothing, true, "C:\\AUX\\", false, false, false, false, false},
        {"DeviceNameBelow", "C:\\KAVRINTO\\CON\\", kNothing, true, "C:\\KAVRINTO\\CON\\", false,
         false, false, false, false},
        {"ColonInAName", "C:\\KAVRINTO:stream", kNothing, true, "C:\\KAVRINTO:stream", false, false,
         false, false, false},
        // Every missing level is made; when the folder is refused after all, they go again.
        {"MissingLevels", "C:\\Tools\\v1.3 beta\\KAVRINTO", kNothing, false,
         "C:\\Tools\\v1.3 beta\\KAVRINTO", false, true, true, true, true},
        {"MissingLevelsThenRefused", "C:\\Tools\\v1.3 beta\\A<B", kNothing, true,
         "C:\\Tools\\v1.3 beta\\A<B", false, false, false, false, false},
        // Resolved as Windows resolves a full path before anything is made: "." and ".." levels,
        // and the trailing blanks and dots that the system drops from the last name.
        {"DotsResolved", "D:\\Old\\..\\.\\KAVRINTO\\", kNothing, false, "D:\\KAVRINTO", false, true,
         true, true, true},
        {"TrailingBlank", "C:\\KAVRINTO ", kNothing, false, "C:\\KAVRINTO", false, true, true, true,
         true},
        {"TrailingDots", "D:\\Tools. . ", kNothing, false, "D:\\Tools", false, true, true, true,
         true},
        {"InvalidCharacter", "D:\\A<B", kNothing, true, "D:\\A<B", false, false, false, false,
         false},
        {"FileInTheWay", "", kFileInTheWay, true, "C:\\KAVRINTO", false, false, false, false,
         false},
        {"LeadingBlank", " C:\\KAVRINTO", kNothing, true, " C:\\KAVRINTO", false, false, false,
         false, false},
        // The longest Korean folder that every file fits: "\Driver\VLM_Uninstall.exe" ends
        // at byte 259.
        {"Korean234Bytes", korean234, kKoreanParent, false, korean234, false, true, true, true,
         true},
        {"Korean240Bytes", korean240, kKoreanParent, true, korean240, false, false, false, false,
         false},
        {"Korean246Bytes", korean246, kKoreanParent, true, korean246, false, false, false, false,
         false},
        {"Korean259Bytes", korean259, kKoreanParent, true, korean259, false, false, false, false,
         false},
        // A drive that takes no writes: the first level cannot be made, and the box ends with the
        // system's message for it, access denied.
        {"ReadOnlyDrive", "G:\\", kNothing, true, "G:\\KAVRINTO", false, false, false, false,
         false},
        {"DriveTooSmallForTheDriverPackage", "E:\\", kNothing, false, "E:\\KAVRINTO", false, false,
         false, false, true},
        {"DriveTooSmallForTheMainProgram", "F:\\", kNothing, false, "F:\\KAVRINTO", true, true,
         true, false, true},
        {"ReadOnlyEarlierSetupThatIsTheEmbeddedOne", "", kEarlierSetupEmbedded, false,
         "C:\\KAVRINTO", false, true, true, true, true},
        {"ReadOnlyEarlierSetupThatDiffers", "", kEarlierSetupDiffers, false, "C:\\KAVRINTO", true,
         false, false, true, true},
        {"UnwritableSettingsKey", "", kUnwritableSettings, false, "C:\\KAVRINTO", false, true, true,
         true, false},
        {"KilledRunLeftovers", "", kKilledRunLeftovers, false, "C:\\KAVRINTO", false, true, true,
         true, true},
        // A file another program holds open is whole when it holds the item's bytes; Setup.exe
        // held open for writing is not started, and the report says another program uses it.
        {"HeldOpenScript", "", kHeldScript, false, "C:\\KAVRINTO", false, true, true, true, true},
        {"HeldOpenSetup", "", kHeldSetup, false, "C:\\KAVRINTO", false, true, false, true, true},
        // One that differs cannot be replaced either: the report says it is in use.
        {"HeldOpenSetupThatDiffers", "", kHeldSetupDiffers, false, "C:\\KAVRINTO", false, false,
         false, true, true},
        // Not started again: brought to the front and waited for (its one start is the
        // earlier run's).
        {"SetupAlreadyRunning", "", kSetupRunning, false, "C:\\KAVRINTO", false, true, true, true,
         true},
        {"Clean", "", kNothing, false, "C:\\KAVRINTO", true, true, true, true, true},
    };
}

// Why the welcome page refuses each refused row's folder, and for a level that could not be made
// the error whose system message ends the warning.
struct CRefusalOfRow
{
    const char* pszRow;
    EFolderRefusal eReason;
    DWORD dwError;
};

const CRefusalOfRow kRefusals[] = {
    {"Relative", kNotFullPath, 0},
    {"ThreeCharactersRelative", kNotFullPath, 0},
    {"DriveAlone", kNotFullPath, 0},
    {"DriveRelative", kNotFullPath, 0},
    {"WonSign", kNotFullPath, 0},
    {"RootRelative", kNotFullPath, 0},
    {"LongPathPrefix", kNotFullPath, 0},
    {"DevicePrefix", kNotFullPath, 0},
    {"LeadingBlank", kNotFullPath, 0},
    {"DeviceName", kReservedName, 0},
    {"DeviceNameBelow", kReservedName, 0},
    {"ColonInAName", kReservedName, 0},
    {"Korean240Bytes", kPathTooLong, 0},
    {"Korean246Bytes", kPathTooLong, 0},
    {"Korean259Bytes", kPathTooLong, 0},
    {"MissingLevelsThenRefused", kNotMade, ERROR_INVALID_NAME},
    {"InvalidCharacter", kNotMade, ERROR_INVALID_NAME},
    {"FileInTheWay", kNotMade, ERROR_ALREADY_EXISTS},
    // Wine turns the read-only file system's refusal into access denied (Windows gives a
    // write-protected medium ERROR_WRITE_PROTECT).
    {"ReadOnlyDrive", kNotMade, ERROR_ACCESS_DENIED},
};

// Every file below folder, with its full path, folders included in the walk but not listed.
void CollectFiles(const std::string& folder, std::vector<std::string>* pFiles)
{
    std::vector<std::string> names = FolderEntries(folder);
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string path = folder + (folder.back() == '\\' ? "" : "\\") + names[i];
        if (IsFolder(path))
            CollectFiles(path, pFiles);
        else
            pFiles->push_back(path);
    }
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return ::lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

class IncompleteRunTest : public chain::ChainTest, public ::testing::WithParamInterface<CRunRow>
{
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        ASSERT_TRUE(IsFolder("E:\\") && IsFolder("F:\\") && IsFolder("G:\\"))
            << "no small drives E:, F: and G: (the test runs under with_small_drives.sh)";
        ASSERT_TRUE(ClearSmallDrives());
        ASSERT_TRUE(RemovePath(kToolsFolder));
    }
    void TearDown() override
    {
        for (size_t i = 0; i < sizeof(m_held) / sizeof(m_held[0]); ++i)
            m_held[i].Release();
        EXPECT_TRUE(RemovePath(kToolsFolder));
        if (m_bSettingsLocked)
        {
            EXPECT_TRUE(SetSettingsKeySecurity("D:(A;OICI;KA;;;WD)"));
        }
        EXPECT_TRUE(ClearSmallDrives());
        InstallerTest::TearDown();
    }

    static bool ClearSmallDrives()
    {
        bool bCleared = true;
        const char* aDrives[] = {"E:\\", "F:\\"};
        for (size_t d = 0; d < 2; ++d)
        {
            std::vector<std::string> names = FolderEntries(aDrives[d]);
            for (size_t i = 0; i < names.size(); ++i)
                bCleared = RemovePath(std::string(aDrives[d]) + names[i]) && bCleared;
        }
        return bCleared;
    }

    static bool SetSettingsKeySecurity(const char* pszSddl)
    {
        PSECURITY_DESCRIPTOR pSd = NULL;
        if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(pszSddl, SDDL_REVISION_1, &pSd,
                                                                    NULL))
            return false;
        HKEY hKey = NULL;
        bool bSet = false;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, WRITE_DAC, &hKey) == ERROR_SUCCESS)
        {
            bSet = ::RegSetKeySecurity(hKey, DACL_SECURITY_INFORMATION, pSd) == ERROR_SUCCESS;
            ::RegCloseKey(hKey);
        }
        ::LocalFree(pSd);
        return bSet;
    }

    const CRunRow& Row() const { return GetParam(); }
    std::string DriverFolder() const { return Row().install + "\\Driver"; }
    std::string ProgramPath() const { return Row().install + "\\KAVRINTO.exe"; }
    std::string SetupPath() const { return DriverFolder() + "\\Setup.exe"; }
    std::string LeftoverPath(const CLeftover& leftover) const
    {
        return (leftover.bDriverFolder ? DriverFolder() : Row().install) + "\\" + leftover.pszName;
    }
    static std::string LeftoverBytes(const CLeftover& leftover)
    {
        if (leftover.pszCopyOf != NULL)
            return FileBytes(PayloadFilePath(leftover.pszCopyOf));
        return leftover.bText ? kLeftoverText : "";
    }
    // A leftover that must stay, by its path; NULL for any other path.
    const CLeftover* LeftoverThatStays(const std::string& path) const
    {
        if (Row().eFixture != kKilledRunLeftovers)
            return NULL;
        for (size_t i = 0; i < sizeof(kLeftovers) / sizeof(kLeftovers[0]); ++i)
        {
            if (kLeftovers[i].bStays && EqualNoCase(path, LeftoverPath(kLeftovers[i])))
                return &kLeftovers[i];
        }
        return NULL;
    }

    void PrepareRow()
    {
        switch (Row().eFixture)
        {
        case kNothing:
            break;
        case kFileInTheWay:
            ASSERT_TRUE(WriteFileBytes("C:\\KAVRINTO", "a file of the user's"));
            break;
        case kKoreanParent:
            ASSERT_TRUE(MakeFolders(Row().typed.substr(0, Row().typed.rfind('\\'))));
            break;
        case kEarlierSetupEmbedded:
        case kEarlierSetupDiffers:
            ASSERT_TRUE(MakeFolders(DriverFolder()));
            ASSERT_TRUE(WriteFileBytes(SetupPath(), EarlierSetup()));
            ASSERT_TRUE(::SetFileAttributesA(SetupPath().c_str(), FILE_ATTRIBUTE_READONLY));
            break;
        case kKilledRunLeftovers:
            ASSERT_TRUE(MakeFolders(DriverFolder()));
            for (size_t i = 0; i < sizeof(kLeftovers) / sizeof(kLeftovers[0]); ++i)
            {
                ASSERT_TRUE(
                    WriteFileBytes(LeftoverPath(kLeftovers[i]), LeftoverBytes(kLeftovers[i])));
                if (kLeftovers[i].bHeld)
                {
                    ASSERT_TRUE(m_held[0].Hold(LeftoverPath(kLeftovers[i]), "r", "rwd"));
                }
            }
            break;
        case kHeldScript:
        case kHeldSetup:
        {
            const std::string name = Row().eFixture == kHeldSetup ? "Setup.exe" : "vlm_bus.inf";
            const std::string path = DriverFolder() + "\\" + name;
            ASSERT_TRUE(MakeFolders(DriverFolder()));
            ASSERT_TRUE(WriteFileBytes(path, FileBytes(PayloadFilePath(name.c_str()))));
            ASSERT_TRUE(m_held[0].Hold(path, "rw", "rw"));
            break;
        }
        case kHeldSetupDiffers:
            ASSERT_TRUE(MakeFolders(DriverFolder()));
            ASSERT_TRUE(WriteFileBytes(SetupPath(), EarlierSetup()));
            ASSERT_TRUE(m_held[0].Hold(SetupPath(), "rw", "rw"));
            break;
        case kSetupRunning:
        {
            // The earlier run wrote the whole package, then started Setup.exe.
            ASSERT_TRUE(MakeFolders(DriverFolder()));
            for (int i = 0; i < kDriverPackageFileCount; ++i)
            {
                const char* pszName = kDriverPackageFiles[i].pszName;
                ASSERT_TRUE(WriteFileBytes(DriverFolder() + "\\" + pszName,
                                           FileBytes(PayloadFilePath(pszName))));
            }
            // Its window waits for "Close"; its start is logged where the run's would be.
            ASSERT_TRUE(
                ::SetEnvironmentVariableA("KAVRINTO_STANDIN_LOG", StandInLogPath().c_str()));
            ASSERT_TRUE(m_earlierSetup.Start(SetupPath(), "\"" + SetupPath() + "\""));
            ::SetEnvironmentVariableA("KAVRINTO_STANDIN_LOG", NULL);
            ASSERT_TRUE(WaitForVisibleWindow(m_earlierSetup.Id(), kStandInCaption) != NULL);
            break;
        }
        case kUnwritableSettings:
            ASSERT_TRUE(MakeFolders(kEarlierFilePath));
            ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, kSettingsKey, "FilePath", REG_SZ,
                                      StoredText(kEarlierFilePath)));
            // Read and its own security may be changed back; nothing else.
            ASSERT_TRUE(SetSettingsKeySecurity("D:P(A;OICI;KR;;;WD)(A;;RCWD;;;WD)"));
            m_bSettingsLocked = true;
            break;
        }
    }

    std::string EarlierSetup() const
    {
        const char* pszSetupName = kDriverPackageFiles[kDriverSetupFile].pszName;
        std::string setup = FileBytes(PayloadFilePath(pszSetupName));
        return SetupDiffers() ? setup + kEarlierSetupTail : setup;
    }

    // The run finds a Setup.exe of someone else's in the driver folder, which stays.
    bool SetupDiffers() const
    {
        return Row().eFixture == kEarlierSetupDiffers || Row().eFixture == kHeldSetupDiffers;
    }
    // Another program holds the driver folder's Setup.exe open.
    bool SetupInUse() const
    {
        return Row().eFixture == kHeldSetup || Row().eFixture == kHeldSetupDiffers;
    }

    // The warning the welcome page shows for a refused folder; then "Exit".
    void RunRefused(HWND hWelcome)
    {
        ASSERT_TRUE(ClickButton(hWelcome, kWelcomeNext));
        const CRefusalOfRow* pRefusal = NULL;
        for (size_t i = 0; i < sizeof(kRefusals) / sizeof(kRefusals[0]); ++i)
        {
            if (std::string(kRefusals[i].pszRow) == Row().pszName)
                pRefusal = &kRefusals[i];
        }
        ASSERT_TRUE(pRefusal != NULL) << "no reason given for the refused row";
        ASSERT_TRUE(ExpectWarningAndClose(
            hWelcome, FolderRefusalText(pRefusal->eReason, Row().install, pRefusal->dwError)));
        ASSERT_TRUE(WaitUntilResponsive(hWelcome));
        EXPECT_TRUE(FlushPostedMessages(hWelcome));
        EXPECT_EQ(VisibleTopWindows(m_installer.Id()), std::vector<HWND>(1, hWelcome));
        EXPECT_EQ(ControlText(hWelcome, kWelcomeFolder),
                  Row().typed.empty() ? "C:\\KAVRINTO" : Row().typed);
        ASSERT_TRUE(ClickButton(hWelcome, kWelcomeExit));
    }

    // The whole chain to the completion page, with the report before it when something is
    // missing; then "Exit".
    void RunTaken(HWND hWelcome)
    {
        HWND hDriver = WalkToDriverPage(hWelcome);
        ASSERT_TRUE(hDriver != NULL);
        EXPECT_EQ(ControlText(hDriver, kDriverPath), DriverFolder());
        HWND hAccess = WalkToAccessPage(hDriver, kVisible);
        ASSERT_TRUE(hAccess != NULL);
        if (Row().eFixture == kSetupRunning)
        {
            // The run waits for it once it is in front; closed by its user, the run goes on.
            HWND hSetup = FindTopWindow(m_earlierSetup.Id(), kStandInCaption);
            ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == hSetup; }))
                << "the running Setup.exe was not brought to the front";
            EXPECT_FALSE(IsResponsive(hAccess)) << "the run does not wait for it";
            ASSERT_TRUE(ClickButton(hSetup, IDOK));
        }
        ASSERT_TRUE(WaitUntilReady(hAccess))
            << "the access page stayed busy after the driver installation";
        if (Row().bDeveloper)
        {
            ASSERT_TRUE(TypeCode(hAccess, kAccessCode));
        }
        ASSERT_TRUE(ClickButton(hAccess, Row().bDeveloper ? kAccessIdentify : kAccessNext));

        const char* pszDone = Row().bDeveloper ? kDeveloperDoneCaption : kServiceDoneCaption;
        HWND hDone = NULL;
        HWND hBox = NULL;
        ASSERT_TRUE(WaitUntil(
            [&] {
                hDone = FindTopWindow(m_installer.Id(), pszDone);
                hBox = WaitForMessageBoxOwnedBy(hAccess, 0);
                if (hBox != NULL && hBox == hDone)
                    hBox = NULL;  // the completion page is a dialog owned by the access page too
                return (hDone != NULL && ::IsWindowVisible(hDone)) || hBox != NULL;
            },
            kInstallWaitMs))
            << "neither the report nor the completion page came";
        const std::string report = ExpectedReport();
        if (report.empty())
        {
            EXPECT_TRUE(hBox == NULL) << "a run that did everything reports something";
        }
        else
        {
            ASSERT_TRUE(hBox != NULL) << "no report of what is missing";
            EXPECT_TRUE(hDone == NULL || !::IsWindowVisible(hDone))
                << "the completion page came before the report";
            ASSERT_TRUE(ExpectWarningAndClose(hAccess, report));
        }
        hDone = WaitForVisibleWindow(m_installer.Id(), pszDone, kInstallWaitMs);
        ASSERT_TRUE(hDone != NULL) << "the completion page did not come";
        ASSERT_TRUE(ClickButton(hDone, Row().bDeveloper ? kDeveloperDoneExit : kServiceDoneExit));
    }

    // The driver files whole in the driver folder, as found on disk (every file found is whole,
    // which ExpectEveryFileWhole checks).
    int WholeDriverFiles() const
    {
        int nWhole = 0;
        for (int i = 0; i < kDriverPackageFileCount; ++i)
        {
            const std::string path = DriverFolder() + "\\" + kDriverPackageFiles[i].pszName;
            if (i == kDriverSetupFile && SetupDiffers())
                continue;
            if (IsFile(path) && FilesEqual(path, PayloadFilePath(kDriverPackageFiles[i].pszName)))
                ++nWhole;
        }
        return nWhole;
    }

    // The report the run shows, empty for none: the missing driver files by name, a Setup.exe
    // that another program holds with its own line, the main program and its shortcut, the
    // settings; for a package written whole whose Setup.exe was not started otherwise, how to
    // install the drivers.
    std::string ExpectedReport() const
    {
        std::vector<std::string> missingFiles;
        for (int i = 0; i < kDriverPackageFileCount; ++i)
        {
            const std::string path = DriverFolder() + "\\" + kDriverPackageFiles[i].pszName;
            if (i == kDriverSetupFile && SetupInUse())
                continue;
            if (!IsFile(path) || !FilesEqual(path, PayloadFilePath(kDriverPackageFiles[i].pszName)))
                missingFiles.push_back(kDriverPackageFiles[i].pszName);
        }
        std::vector<std::string> lines = DriverFileLines(missingFiles);
        if (SetupInUse())
            lines.push_back(kSetupInUseLine);
        if (!Row().bProgramWhole)
        {
            lines.push_back(kProgramLine);
            lines.push_back(kShortcutLine);
        }
        if (!Row().bSettingsStored)
            lines.push_back(kSettingLine);
        if (lines == std::vector<std::string>(1, kSetupInUseLine))
            return SetupInUseReportText();
        const bool bNotStartedButWhole =
            missingFiles.empty() && !Row().bSetupStarts && !SetupInUse();
        return ReportText(lines, bNotStartedButWhole ? SetupPath() : std::string());
    }

    // Every file on the drives and in the folders the run could write to: a payload file only in
    // its own folder and byte for byte, the fixtures as they were, nothing else, nothing empty.
    void ExpectEveryFileWhole()
    {
        std::vector<std::string> files;
        const char* aRoots[] = {"C:\\KAVRINTO", "C:\\Driver", kToolsFolder, kWorkingFolder,
                                "D:\\",         "E:\\",       "F:\\"};
        for (size_t i = 0; i < sizeof(aRoots) / sizeof(aRoots[0]); ++i)
        {
            if (IsFolder(aRoots[i]))
                CollectFiles(aRoots[i], &files);
        }
        for (size_t i = 0; i < files.size(); ++i)
        {
            const std::string& path = files[i];
            SCOPED_TRACE(path);
            EXPECT_GT(FileSize(path), 0) << "an empty file";
            if (Row().eFixture == kFileInTheWay && path == "C:\\KAVRINTO")
                continue;
            if (const CLeftover* pLeftover = LeftoverThatStays(path))
            {
                EXPECT_TRUE(FileBytes(path) == LeftoverBytes(*pLeftover)) << "a leftover changed";
                continue;
            }
            if (EqualNoCase(path, SetupPath()) && SetupDiffers())
            {
                EXPECT_TRUE(FileBytes(path) == EarlierSetup()) << "the earlier Setup.exe changed";
                continue;
            }
            const std::string name = path.substr(path.rfind('\\') + 1);
            const std::string folder = path.substr(0, path.rfind('\\'));
            bool bPayload = false;
            for (int j = 0; j < kDriverPackageFileCount && !bPayload; ++j)
                bPayload = EqualNoCase(name, kDriverPackageFiles[j].pszName) &&
                           EqualNoCase(folder, DriverFolder());
            if (EqualNoCase(name, kMainProgramFile.pszName) && EqualNoCase(folder, Row().install))
                bPayload = true;
            ASSERT_TRUE(bPayload) << "a file the run should not have left";
            EXPECT_TRUE(FilesEqual(path, PayloadFilePath(name))) << "not whole";
        }
    }

    void ExpectOutcome(DWORD dwExitCode)
    {
        EXPECT_EQ(dwExitCode, 0u);
        ExpectEveryFileWhole();
        const bool bTaken = !Row().bRefused;
        if (bTaken)
        {
            EXPECT_EQ(WholeDriverFiles() == kDriverPackageFileCount, Row().bPackageWhole);
            EXPECT_EQ(IsFile(ProgramPath()), Row().bProgramWhole);
        }

        std::vector<CStandInStart> starts = ReadStandInStarts();
        if (Row().bSetupStarts)
        {
            ASSERT_EQ(starts.size(), 1u) << "the driver setup program did not start once";
            EXPECT_TRUE(EqualNoCase(starts[0].module, SetupPath()))
                << "started as " << starts[0].module;
            EXPECT_EQ(starts[0].package, "complete");
        }
        else
        {
            EXPECT_TRUE(starts.empty()) << "a driver setup program was started";
        }

        CRegValue filePath = ReadSetting("FilePath");
        CRegValue mode = ReadSetting("USB Downloader");
        if (Row().eFixture == kUnwritableSettings)
        {
            EXPECT_EQ(filePath.strData, StoredText(kEarlierFilePath));
            EXPECT_FALSE(mode.bExists);
            EXPECT_TRUE(FolderEntries(kEarlierFilePath).empty())
                << "written into " << kEarlierFilePath;
        }
        else if (bTaken)
        {
            EXPECT_EQ(filePath.strData, StoredText(Row().install));
            EXPECT_EQ(mode.strData, StoredText(Row().bDeveloper ? "1" : "0"));
        }
        else
        {
            EXPECT_FALSE(filePath.bExists) << "a refused folder was stored";
            EXPECT_FALSE(mode.bExists);
        }

        if (bTaken && Row().bProgramWhole)
        {
            harness::ExpectShortcut(DesktopShortcutPath(), ProgramPath(), ProgramPath(),
                                    Row().install);
        }
        else
        {
            EXPECT_FALSE(PathExists(DesktopShortcutPath())) << "a shortcut to nothing";
        }
    }

    // The entries of C: and D: that a taken run may add or change: the levels of its install
    // folder and the driver folder, each payload file in its place (ExpectEveryFileWhole reads
    // them), the shortcut; and the leftovers of a killed run that go, which it may remove.
    void ExpectNothingElseChanged(const std::vector<CSnapshotChange>& changes)
    {
        std::vector<std::string> allowed;
        std::vector<std::string> removable;
        if (!Row().bRefused)
        {
            for (size_t at = Row().install.find('\\', 3); at != std::string::npos;
                 at = Row().install.find('\\', at + 1))
                allowed.push_back(AnsiToUtf8(Row().install.substr(0, at + 1)));
            allowed.push_back(AnsiToUtf8(Row().install + "\\"));
            allowed.push_back(AnsiToUtf8(DriverFolder() + "\\"));
            for (int i = 0; i < kDriverPackageFileCount; ++i)
            {
                const std::string name = kDriverPackageFiles[i].pszName;
                allowed.push_back(AnsiToUtf8(DriverFolder() + "\\" + name));
            }
            allowed.push_back(AnsiToUtf8(ProgramPath()));
            allowed.push_back(AnsiToUtf8(DesktopShortcutPath()));
        }
        for (size_t i = 0; i < sizeof(kLeftovers) / sizeof(kLeftovers[0]); ++i)
        {
            if (Row().eFixture == kKilledRunLeftovers && !kLeftovers[i].bStays)
                removable.push_back(AnsiToUtf8(LeftoverPath(kLeftovers[i])));
        }
        CNoCaseLess less;
        std::string unexpected;
        for (size_t i = 0; i < changes.size(); ++i)
        {
            const CSnapshotChange& change = changes[i];
            if (change.strName.compare(0, 2, "HK") == 0 || IsMaintainedByWine(change) ||
                IsAtOrBelow(change.strName, std::string(kInstallerCopyFolder) + "\\") ||
                IsAtOrBelow(change.strName, std::string(kScratchFolder) + "\\"))
                continue;  // the settings are checked by name; the harness's own files
            const std::vector<std::string>& names =
                change.eKind == CSnapshotChange::kRemoved ? removable : allowed;
            bool bAllowed = false;
            for (size_t j = 0; j < names.size() && !bAllowed; ++j)
                bAllowed = !less(change.strName, names[j]) && !less(names[j], change.strName);
            if (!bAllowed)
                unexpected += "\n  " + change.Describe();
        }
        EXPECT_TRUE(unexpected.empty())
            << "the run changed more on C: and D: than it should:" << unexpected;
    }

    // The leftovers of a killed run: those of the writer's names that no process holds open
    // went; the others stay, the held one also once it is closed (it was not deleted).
    void ExpectLeftoversSorted()
    {
        for (size_t i = 0; i < sizeof(kLeftovers) / sizeof(kLeftovers[0]); ++i)
        {
            SCOPED_TRACE(kLeftovers[i].pszName);
            EXPECT_EQ(IsFile(LeftoverPath(kLeftovers[i])), kLeftovers[i].bStays);
        }
        m_held[0].Release();
        for (size_t i = 0; i < sizeof(kLeftovers) / sizeof(kLeftovers[0]); ++i)
        {
            if (kLeftovers[i].bHeld)
            {
                EXPECT_TRUE(FilesEqual(LeftoverPath(kLeftovers[i]),
                                       PayloadFilePath(kLeftovers[i].pszCopyOf)))
                    << kLeftovers[i].pszName << " went once it was closed";
            }
        }
    }

    bool m_bSettingsLocked = false;
    CHeldFile m_held[1];
    CChildProcess m_earlierSetup;
};

TEST_P(IncompleteRunTest, InstallsWholeOrSaysWhatItCouldNotDo)
{
    ASSERT_NO_FATAL_FAILURE(PrepareRow());
    const CPrefixSnapshot before = TakePrefixSnapshot();
    HWND hWelcome = StartAtWelcome(StandInEnvironment("auto"), kVisible);
    ASSERT_TRUE(hWelcome != NULL);
    if (!Row().typed.empty())
    {
        ASSERT_TRUE(TypeWelcomeFolder(hWelcome, Row().typed));
    }
    if (Row().bRefused)
    {
        ASSERT_NO_FATAL_FAILURE(RunRefused(hWelcome));
    }
    else
    {
        ASSERT_NO_FATAL_FAILURE(RunTaken(hWelcome));
    }
    DWORD dwExitCode = 1;
    ASSERT_TRUE(m_installer.WaitForExit(kExitWaitMs, &dwExitCode))
        << "the installer did not end on \"Exit\"";
    ExpectOutcome(dwExitCode);
    ExpectNothingElseChanged(CompareSnapshots(before, TakePrefixSnapshot()));
    if (Row().eFixture == kKilledRunLeftovers)
    {
        ExpectLeftoversSorted();
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, IncompleteRunTest, ::testing::ValuesIn(Rows()), harness::CaseName());

}  // namespace
