// The driver page's "Next  >>": the hand-off to the access page, the driver package written into
// the driver folder, the driver setup stand-in started from there and waited for, and what an
// earlier installation, a missing driver folder or a Setup.exe that cannot be replaced change.
#include <string>
#include <vector>

#include "tests/pages/driver/DriverTestSupport.h"
#include "tests/support/CaseNames.h"

using namespace harness;
using namespace driver_test;

class DriverInstallTest : public InstallerTest
{
protected:
    // Presses the driver page's "Next  >>" and waits for the access page to show and the driver
    // page to go. m_nPressTime is the system time just before the press, m_strDriverField the
    // folder that the page's path field showed.
    HWND PressNextAndWaitForAccessPage(HWND hDriver)
    {
        m_strDriverField = ControlText(hDriver, kDriverPath);
        m_nPressTime = SystemTimeNow();
        HWND hAccess = WalkToAccessPage(hDriver, kVisible, kWaitMs);
        // The hand-off shows the access page first and then hides the driver page.
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(hDriver); }))
            << "the driver page stays on screen";
        return hAccess;
    }

    // Once the installation has ended, whatever the stand-in did: the access page alone on screen
    // and reacting, the pages before it hidden with their "Next  >>" disabled, nothing of the
    // access page's own work done; then its "Exit" ends the installer with code 0.
    void ExpectAccessPageTakesOver(HWND hDriver, HWND hAccess)
    {
        ASSERT_TRUE(WaitUntil([&] { return IsResponsive(hAccess); }))
            << "the access page does not react once the installation has ended";
        EXPECT_TRUE(m_installer.IsRunning());
        std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
        ASSERT_EQ(visible.size(), 1u) << "more than one page on screen";
        EXPECT_EQ(visible[0], hAccess);
        EXPECT_TRUE(::GetWindow(hAccess, GW_OWNER) == hDriver);
        EXPECT_FALSE(::IsWindowVisible(m_hWelcome));
        EXPECT_FALSE(IsControlEnabled(m_hWelcome, kWelcomeNext));
        EXPECT_FALSE(IsControlEnabled(hDriver, kDriverNext));
        RECT driverRect = WindowRect(hDriver);
        RECT accessRect = WindowRect(hAccess);
        EXPECT_TRUE(::EqualRect(&driverRect, &accessRect))
            << "the access page is not where the driver page stood";
        for (int nId = 1003; nId <= 1006; ++nId)
            EXPECT_TRUE(IsControlEnabled(hAccess, nId)) << "access page control " << nId;
        EXPECT_TRUE(FindStandInWindow() == NULL);
        EXPECT_FALSE(ReadSetting("USB Downloader").bExists);
        EXPECT_TRUE(FlushPostedMessages(hAccess));

        ASSERT_TRUE(ClickButton(hAccess, kAccessExit));
        DWORD dwExitCode = 1;
        ASSERT_TRUE(m_installer.WaitForExit(kExitWaitMs, &dwExitCode))
            << "\"Exit\" of the access page did not end the installer";
        EXPECT_EQ(dwExitCode, 0u);
    }

    // Exactly one start of the stand-in, after the press, from driverFolder\Setup.exe, in the
    // installer's current directory, with the package beside it complete. Its command line is
    // the path built from the path field, quoted, and nothing else: a folder with blanks gives
    // no arguments.
    void ExpectOneStandInStartFrom(const std::string& driverFolder)
    {
        std::vector<CStandInStart> starts = ReadStandInStarts();
        ASSERT_EQ(starts.size(), 1u) << "the driver setup program did not start exactly once";
        EXPECT_TRUE(EqualNoCase(starts[0].module, driverFolder + "\\Setup.exe"))
            << "started as " << starts[0].module;
        EXPECT_EQ(starts[0].commandLine, "\"" + m_strDriverField + "\\Setup.exe\"");
        EXPECT_EQ(starts[0].nArguments, 0);
        EXPECT_TRUE(EqualNoCase(starts[0].currentDir, kWorkingFolder))
            << "started in " << starts[0].currentDir;
        EXPECT_EQ(starts[0].package, "complete");
        EXPECT_GE(starts[0].nStartTime, m_nPressTime);
        EXPECT_GE(starts[0].nStartTime, LastWriteTime(driverFolder + "\\Setup.exe"))
            << "Setup.exe was written after it was started";
    }

    HWND m_hWelcome = NULL;
    ULONGLONG m_nPressTime = 0;
    std::string m_strDriverField;
};

// One run through "Next  >>": the folder and how the stand-in ends.
struct CInstallCase
{
    const char* pszName;
    const char* pszTyped;   // typed on the welcome page; NULL: the default is kept
    const char* pszDriver;  // the driver folder, as the stand-in sees its own path
    const char* pszExit;    // KAVRINTO_STANDIN_EXIT; NULL: its window waits for "Close"
};

class DriverInstallRunTest : public DriverInstallTest,
                             public ::testing::WithParamInterface<CInstallCase>
{
};

TEST_P(DriverInstallRunTest, WritesThePackageRunsSetupAndGoesOnAtTheAccessPage)
{
    const CInstallCase& c = GetParam();
    HWND hDriver =
        StartAtDriverPage(c.pszTyped, StandInEnvironment(c.pszExit), kResponsive, &m_hWelcome);
    ASSERT_TRUE(hDriver != NULL);
    HWND hAccess = PressNextAndWaitForAccessPage(hDriver);
    ASSERT_TRUE(hAccess != NULL);

    if (c.pszExit == NULL)
    {
        // The installer waits for the stand-in: the access page is up but does not react.
        HWND hStandIn = WaitForStandInWindow();
        ASSERT_TRUE(hStandIn != NULL) << "the stand-in's window did not appear";
        EXPECT_TRUE(::IsWindowVisible(hAccess));
        EXPECT_FALSE(::IsWindowVisible(hDriver));
        EXPECT_FALSE(IsResponsive(hAccess)) << "the access page reacts while Setup.exe runs";
        EXPECT_TRUE(m_installer.IsRunning());
        ExpectDriverPackageIn(c.pszDriver);
        ExpectOneStandInStartFrom(c.pszDriver);
        EXPECT_FALSE(IsResponsive(hAccess)) << "the installer stopped waiting for Setup.exe";

        ASSERT_TRUE(ClickButton(hStandIn, IDOK));
        EXPECT_TRUE(WaitUntil([&] { return FindStandInWindow() == NULL; }));
    }

    ExpectAccessPageTakesOver(hDriver, hAccess);
    ExpectDriverPackageIn(c.pszDriver);
    EXPECT_EQ(FolderEntries(c.pszDriver).size(), (size_t)kDriverPackageFileCount);
    ExpectOneStandInStartFrom(c.pszDriver);
}

static const CInstallCase kInstallCases[] = {
    {"StandInClosedByItsUser", NULL, "C:\\KAVRINTO\\Driver", NULL},
    {"StandInEndsWithZero", NULL, "C:\\KAVRINTO\\Driver", "auto"},
    {"StandInEndsWithThree", NULL, "C:\\KAVRINTO\\Driver", "3"},
    // The code that GetExitCodeProcess also gives for a process still running.
    {"StandInEndsWithStillActive", NULL, "C:\\KAVRINTO\\Driver", "259"},
    {"TypedFolder", "D:\\Flash Tool", "D:\\Flash Tool\\Driver", "auto"},
    {"TypedFolderStandInWindow", "D:\\Flash Tool", "D:\\Flash Tool\\Driver", NULL},
    {"DriveRoot", "D:\\", "D:\\KAVRINTO\\Driver", "auto"},
};

INSTANTIATE_TEST_SUITE_P(FoldersAndEndings, DriverInstallRunTest,
                         ::testing::ValuesIn(kInstallCases), harness::CaseName());

TEST_F(DriverInstallTest, InstallingAgainReplacesThePackageAndKeepsOtherFiles)
{
    const std::string folder = "C:\\KAVRINTO\\Driver";
    ASSERT_TRUE(MakeFolders(folder + "\\old"));
    // Longer than each item, so that a tail left behind would show.
    for (int i = 0; i < kDriverPackageFileCount; ++i)
        ASSERT_TRUE(WriteFileBytes(folder + "\\" + kDriverPackageFiles[i].pszName,
                                   std::string(kDriverPackageFiles[i].nSize + 4096, 'x')));
    const char* aOthers[] = {"notes.txt", "vlm_bus.bak", "Setup.ini", "old\\Setup.exe"};
    const size_t nOthers = sizeof(aOthers) / sizeof(aOthers[0]);
    for (size_t i = 0; i < nOthers; ++i)
        ASSERT_TRUE(WriteFileBytes(folder + "\\" + aOthers[i], std::string("kept: ") + aOthers[i]));

    HWND hDriver = StartAtDriverPage(NULL, StandInEnvironment("auto"), kResponsive, &m_hWelcome);
    ASSERT_TRUE(hDriver != NULL);
    HWND hAccess = PressNextAndWaitForAccessPage(hDriver);
    ASSERT_TRUE(hAccess != NULL);
    ExpectAccessPageTakesOver(hDriver, hAccess);

    ExpectDriverPackageIn(folder);
    for (size_t i = 0; i < nOthers; ++i)
    {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(folder + "\\" + aOthers[i], &bytes)) << aOthers[i];
        EXPECT_EQ(bytes, std::string("kept: ") + aOthers[i]);
    }
    EXPECT_EQ(FolderEntries(folder).size(), (size_t)kDriverPackageFileCount + nOthers);
    ExpectOneStandInStartFrom(folder);
}

// A driver folder that is gone by the time the driver page's "Next  >>" is pressed (the welcome
// page takes no folder it cannot install into): nothing is written, nothing started, and the
// access page takes over as usual.
struct CMissingFolderCase
{
    const char* pszName;
    const char* pszDriverFile;  // a file put where the driver folder stood; NULL: none
    const char* pszTopFolder;   // the folder that shows what was created: exactly its entries
    const char* pszTopEntries;  // ... as one text with "|" between them; "" for none
};

class DriverInstallMissingFolderTest : public DriverInstallTest,
                                       public ::testing::WithParamInterface<CMissingFolderCase>
{
};

TEST_P(DriverInstallMissingFolderTest, WritesNothingStartsNothingAndGoesOn)
{
    const CMissingFolderCase& c = GetParam();
    HWND hDriver = StartAtDriverPage(NULL, StandInEnvironment("auto"), kResponsive, &m_hWelcome);
    ASSERT_TRUE(hDriver != NULL);
    ASSERT_TRUE(RemovePath("C:\\KAVRINTO\\Driver"));
    if (c.pszDriverFile != NULL)
    {
        ASSERT_TRUE(WriteFileBytes(c.pszDriverFile, "not a folder"));
    }
    HWND hAccess = PressNextAndWaitForAccessPage(hDriver);
    ASSERT_TRUE(hAccess != NULL);
    ExpectAccessPageTakesOver(hDriver, hAccess);

    EXPECT_TRUE(ReadStandInStarts().empty()) << "something was started";
    std::string entries;
    std::vector<std::string> names = FolderEntries(c.pszTopFolder);
    for (size_t i = 0; i < names.size(); ++i)
        entries += (i == 0 ? "" : "|") + names[i];
    EXPECT_EQ(entries, c.pszTopEntries) << "in " << c.pszTopFolder;
    if (c.pszDriverFile != NULL)
    {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(c.pszDriverFile, &bytes));
        EXPECT_EQ(bytes, "not a folder");
    }
}

static const CMissingFolderCase kMissingFolderCases[] = {
    {"DriverFolderRemoved", NULL, "C:\\KAVRINTO", ""},
    {"FileInPlaceOfTheDriverFolder", "C:\\KAVRINTO\\Driver", "C:\\KAVRINTO", "Driver"},
};

INSTANTIATE_TEST_SUITE_P(DriverFolders, DriverInstallMissingFolderTest,
                         ::testing::ValuesIn(kMissingFolderCases), harness::CaseName());

// A path field of MAX_PATH characters or more, which only a program can put there (WM_SETTEXT;
// the field is read-only): the text is not cut to a shorter folder, so nothing is written and
// nothing started. Its first 259 characters name the driver folder itself by "\." steps, so that
// a cut text would aim at a real folder; the whole text names a folder inside it.
std::string LongPathFieldText(size_t nLength)
{
    std::string text = "C:\\KAVRINTO\\Driver";
    while (text.size() + 2 < MAX_PATH)
        text += "\\.";
    text += "\\";
    return text + std::string(nLength - text.size(), 'x');
}

class DriverInstallLongPathFieldTest : public DriverInstallTest,
                                       public ::testing::WithParamInterface<size_t>
{
};

TEST_P(DriverInstallLongPathFieldTest, WritesNothingStartsNothingAndGoesOn)
{
    const std::string text = LongPathFieldText(GetParam());
    ASSERT_EQ(text.size(), GetParam());
    HWND hDriver = StartAtDriverPage(NULL, StandInEnvironment("auto"), kResponsive, &m_hWelcome);
    ASSERT_TRUE(hDriver != NULL);
    ASSERT_TRUE(SetControlText(Control(hDriver, kDriverPath), text));
    ASSERT_EQ(ControlText(hDriver, kDriverPath), text);

    HWND hAccess = PressNextAndWaitForAccessPage(hDriver);
    ASSERT_TRUE(hAccess != NULL);
    ExpectAccessPageTakesOver(hDriver, hAccess);

    EXPECT_TRUE(ReadStandInStarts().empty()) << "something was started";
    EXPECT_TRUE(FolderEntries("C:\\KAVRINTO\\Driver").empty()) << "driver files were written";
    EXPECT_EQ(FolderEntries("C:\\KAVRINTO"), std::vector<std::string>(1, "Driver"));
}

INSTANTIATE_TEST_SUITE_P(FieldLengths, DriverInstallLongPathFieldTest,
                         ::testing::Values((size_t)MAX_PATH, (size_t)MAX_PATH + 40, (size_t)1000),
                         harness::CountName("Characters"));

// A Setup.exe already in the driver folder that this run cannot replace stays as it is, and the
// other 20 files are written all the same. It is started only when it is byte for byte the
// embedded driver setup program; one that differs never is, even a working driver setup program.
enum UnreplaceableBy
{
    kReadOnlyAttribute,  // the file carries the read-only attribute
    kHeldOpen,           // the test holds it open for reading, without write sharing
    kStillRunning        // a process of it, started earlier and held suspended, still exists
};

struct CUnreplaceableCase
{
    const char* pszName;
    UnreplaceableBy by;
    bool bEmbedded;  // the file is the embedded driver setup program, byte for byte
};

// What keeps Setup.exe from being replaced, undone when the test ends.
class CSetupLock
{
public:
    CSetupLock() : m_hFile(INVALID_HANDLE_VALUE) {}
    ~CSetupLock()
    {
        if (m_hFile != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_hFile);
    }

    bool Lock(const std::string& setup, UnreplaceableBy by)
    {
        switch (by)
        {
        case kReadOnlyAttribute:
            return ::SetFileAttributesA(setup.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
        case kHeldOpen:
            m_hFile = ::CreateFileA(setup.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                                    OPEN_EXISTING, 0, NULL);
            return m_hFile != INVALID_HANDLE_VALUE;
        case kStillRunning:
            return m_process.Start(setup, std::string(), CREATE_SUSPENDED);
        }
        return false;
    }

private:
    HANDLE m_hFile;
    CChildProcess m_process;
};

class DriverInstallUnreplaceableSetupTest : public DriverInstallTest,
                                            public ::testing::WithParamInterface<CUnreplaceableCase>
{
};

TEST_P(DriverInstallUnreplaceableSetupTest, IsStartedOnlyWhenItIsTheEmbeddedOne)
{
    const std::string folder = "C:\\KAVRINTO\\Driver";
    const std::string setup = folder + "\\Setup.exe";
    // Else the stand-in with a tail after its image: it still runs, and it differs from the item.
    const std::string embedded = PayloadBytes(kDriverSetupFile);
    const std::string placed =
        GetParam().bEmbedded ? embedded : embedded + "placed before the installer ran";
    ASSERT_TRUE(MakeFolders(folder));
    ASSERT_TRUE(WriteFileBytes(setup, placed));
    CSetupLock lock;
    ASSERT_TRUE(lock.Lock(setup, GetParam().by));

    HWND hDriver = StartAtDriverPage(NULL, StandInEnvironment("auto"), kResponsive, &m_hWelcome);
    ASSERT_TRUE(hDriver != NULL);
    HWND hAccess = PressNextAndWaitForAccessPage(hDriver);
    ASSERT_TRUE(hAccess != NULL);
    ExpectAccessPageTakesOver(hDriver, hAccess);

    if (GetParam().bEmbedded)
    {
        ExpectOneStandInStartFrom(folder);
    }
    else
    {
        EXPECT_TRUE(ReadStandInStarts().empty()) << "a Setup.exe that differs was started";
    }
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(setup, &bytes));
    EXPECT_TRUE(bytes == placed) << "Setup.exe was replaced after all";
    for (int i = 0; i < kDriverPackageFileCount; ++i)
    {
        if (i == kDriverSetupFile)
            continue;
        const std::string path = folder + "\\" + kDriverPackageFiles[i].pszName;
        EXPECT_TRUE(ReadFileBytes(path, &bytes)) << path;
        EXPECT_TRUE(bytes == PayloadBytes(i)) << path << " differs from payload item " << i + 1;
    }
    EXPECT_EQ(FolderEntries(folder).size(), (size_t)kDriverPackageFileCount);
}

static const CUnreplaceableCase kUnreplaceableCases[] = {
    {"ReadOnly", kReadOnlyAttribute, false},
    {"HeldOpenWithoutWriteSharing", kHeldOpen, false},
    {"StillRunningFromAnEarlierStart", kStillRunning, false},
    {"ReadOnlyEmbedded", kReadOnlyAttribute, true},
    {"HeldOpenWithoutWriteSharingEmbedded", kHeldOpen, true},
    {"StillRunningFromAnEarlierStartEmbedded", kStillRunning, true},
};

INSTANTIATE_TEST_SUITE_P(SetupFiles, DriverInstallUnreplaceableSetupTest,
                         ::testing::ValuesIn(kUnreplaceableCases), harness::CaseName());

// Input given while the installer waits for the driver setup program, as a user who double-clicks
// "Next  >>" or types on gives it. The stand-in's window keeps the installer waiting until the test
// closes it; then the access page starts from a clean queue and still waits for a choice.
enum EQueuedInput
{
    kRealDoubleClick,  // two real clicks on the driver page's "Next  >>" in quick succession
    kPostedClicks,     // two BM_CLICKs posted to it at once
    kRealClickAndKeys  // one real click on it, then keys typed at once
};

struct CQueuedInputCase
{
    const char* pszName;
    EQueuedInput eInput;
};

class DriverInstallQueuedInputTest : public DriverInstallTest,
                                     public ::testing::WithParamInterface<CQueuedInputCase>
{
protected:
    bool GiveInput(HWND hDriver)
    {
        HWND hNext = Control(hDriver, kDriverNext);
        switch (GetParam().eInput)
        {
        case kRealDoubleClick:
            return RealClicks(hNext, 2);
        case kPostedClicks:
            return ClickWindow(hNext) && ClickWindow(hNext);
        case kRealClickAndKeys:
            return RealClicks(hNext, 1) && RealKeys("12");
        }
        return false;
    }
};

TEST_P(DriverInstallQueuedInputTest, IsDiscardedAndTheAccessPageStillWaitsForAChoice)
{
    HWND hDriver = StartAtDriverPage(NULL, StandInEnvironment(NULL), kResponsive, &m_hWelcome);
    ASSERT_TRUE(hDriver != NULL);
    ASSERT_TRUE(WaitUntilTakesInput(hDriver));
    m_strDriverField = ControlText(hDriver, kDriverPath);
    m_nPressTime = SystemTimeNow();
    ASSERT_TRUE(GiveInput(hDriver));

    HWND hAccess = WaitForVisibleWindow(m_installer.Id(), kAccessCaption);
    ASSERT_TRUE(hAccess != NULL) << "the driver page's \"Next  >>\" did not hand over";
    HWND hStandIn = WaitForStandInWindow();
    ASSERT_TRUE(hStandIn != NULL) << "the stand-in's window did not appear";
    EXPECT_FALSE(IsResponsive(hAccess)) << "the installer does not wait for Setup.exe";
    ASSERT_TRUE(ClickButton(hStandIn, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return FindStandInWindow() == NULL; }));

    // Whatever of the input was still waiting has been taken once the access page has painted.
    ASSERT_TRUE(WaitUntilReady(hAccess)) << "the access page does not come back to its loop";
    EXPECT_EQ(ControlText(hAccess, kAccessCodeField), "");
    EXPECT_TRUE(FindTopWindow(m_installer.Id(), kServiceDoneCaption) == NULL)
        << "the service-centre installation was chosen";
    EXPECT_TRUE(FindTopWindow(m_installer.Id(), kDeveloperDoneCaption) == NULL);
    EXPECT_FALSE(PathExists("C:\\KAVRINTO\\KAVRINTO.exe"));
    ExpectOneStandInStartFrom("C:\\KAVRINTO\\Driver");
    ExpectAccessPageTakesOver(hDriver, hAccess);
}

static const CQueuedInputCase kQueuedInputCases[] = {
    {"RealDoubleClick", kRealDoubleClick},
    {"PostedClicks", kPostedClicks},
    {"RealClickAndKeys", kRealClickAndKeys},
};

INSTANTIATE_TEST_SUITE_P(WhileSetupRuns, DriverInstallQueuedInputTest,
                         ::testing::ValuesIn(kQueuedInputCases), harness::CaseName());

// Length limits count bytes of code page 949, two for each Korean character. The welcome page
// takes no folder whose files would not all fit; a driver folder of driverBytes put into the path
// field by a program (WM_SETTEXT; the field is read-only) shows what the installation itself does:
// each file goes in only when its own path fits the 260-byte buffer with the terminator, and the
// driver setup program is started only when the whole package went in. At 241 bytes every file
// fits (VLM_Uninstall.exe, the longest name, ends at byte 259); at 242 that one does not; from
// 243 bytes on none goes in: the temporary file written beside each ("\~KAVRINTO-NN.tmp", 17
// bytes) no longer fits, though "\Setup.exe" (10 bytes) would.
class DriverInstallLengthTest : public DriverInstallTest,
                                public ::testing::WithParamInterface<size_t>
{
};

TEST_P(DriverInstallLengthTest, KoreanDriverFolderGetsEveryFileThatFits)
{
    const std::string driver = KoreanPathOfBytes("D:\\", GetParam());
    ASSERT_EQ(driver.size(), GetParam());
    if (driver.size() < MAX_PATH)
    {
        ASSERT_TRUE(MakeFolders(driver));
    }
    HWND hDriver = StartAtDriverPage(NULL, StandInEnvironment("auto"), kResponsive, &m_hWelcome);
    ASSERT_TRUE(hDriver != NULL);
    ASSERT_TRUE(SetControlText(Control(hDriver, kDriverPath), driver));
    EXPECT_EQ(ControlText(hDriver, kDriverPath), driver);
    HWND hAccess = PressNextAndWaitForAccessPage(hDriver);
    ASSERT_TRUE(hAccess != NULL);
    ExpectAccessPageTakesOver(hDriver, hAccess);

    EXPECT_EQ(IsFolder(driver), driver.size() < MAX_PATH);
    bool bComplete = true;
    size_t nWritten = 0;
    for (int i = 0; i < kDriverPackageFileCount; ++i)
    {
        const std::string path = driver + "\\" + kDriverPackageFiles[i].pszName;
        // The file and the temporary file beside it ("\~KAVRINTO-NN.tmp") must both fit.
        if (path.size() < MAX_PATH && driver.size() + 17 < MAX_PATH)
        {
            std::string bytes;
            EXPECT_TRUE(ReadFileBytes(path, &bytes)) << path.size() << " bytes";
            EXPECT_TRUE(bytes == PayloadBytes(i)) << "differs from payload item " << i + 1;
            ++nWritten;
        }
        else
        {
            EXPECT_FALSE(PathExists(path)) << "written at a path of " << path.size() << " bytes";
            bComplete = false;
        }
    }
    if (IsFolder(driver))
    {
        EXPECT_EQ(FolderEntries(driver).size(), nWritten) << "a temporary file was left";
    }
    EXPECT_TRUE(FolderEntries("C:\\KAVRINTO\\Driver").empty()) << "written into the default";

    std::vector<CStandInStart> starts = ReadStandInStarts();
    if (bComplete)
    {
        ASSERT_EQ(starts.size(), 1u) << "the driver setup program did not start exactly once";
        EXPECT_TRUE(EqualNoCase(starts[0].module, driver + "\\Setup.exe"))
            << "started as " << starts[0].module;
        EXPECT_EQ(starts[0].package, "complete");
    }
    else
    {
        EXPECT_TRUE(starts.empty()) << "the driver setup program ran on an incomplete package";
    }
}

INSTANTIATE_TEST_SUITE_P(KoreanDriverFolders, DriverInstallLengthTest,
                         ::testing::Values(241, 242, 243, 249, 258, 259, 260, 261),
                         harness::CountName("Bytes"));
