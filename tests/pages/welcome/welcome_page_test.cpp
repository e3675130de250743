// The welcome page, driven from this process: what it shows, what keys and close requests do,
// "Exit", "Browse" with the shell's folder browser, and "Next  >>" with the folders it prepares
// and the hand-off to the driver page. The driver page's own "Next  >>" is never pressed here.
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/CaseNames.h"
#include "tests/support/GuiHarness.h"

using namespace harness;

namespace {

const char kDefaultFolder[] = "C:\\KAVRINTO";

}  // namespace

class WelcomePageTest : public InstallerTest
{
protected:
    void StartWelcomePage()
    {
        m_hPage = StartAtWelcome({}, kVisible);
        ASSERT_TRUE(m_hPage != NULL);
    }

    // Types text over the folder field and waits until the field shows it.
    void TypeFolder(const std::string& text) { ASSERT_TRUE(TypeWelcomeFolder(m_hPage, text)); }

    // Presses "Browse" and waits for the folder browser.
    HWND OpenBrowser()
    {
        EXPECT_TRUE(ClickButton(m_hPage, kWelcomeBrowse));
        HWND hBrowser = WaitForVisibleWindow(m_installer.Id(), kFolderBrowserCaption);
        EXPECT_TRUE(hBrowser != NULL) << "the folder browser did not open";
        return hBrowser;
    }

    // Picks a folder in the browser's tree (My Computer itself for an empty folder) and
    // presses OK.
    void ChooseInBrowser(HWND hBrowser, const std::string& folder)
    {
        ASSERT_TRUE(EndBrowsing(hBrowser, folder.c_str())) << "cannot pick \"" << folder << "\"";
    }

    // Waits until "Browse" has finished: the browser is gone, the folder field shows text and
    // "FilePath" has been written.
    void ExpectFolderFieldAfterBrowse(const std::string& text)
    {
        EXPECT_TRUE(WaitForWindowGone(m_installer.Id(), kFolderBrowserCaption));
        EXPECT_TRUE(WaitUntil([&] { return ControlText(m_hPage, kWelcomeFolder) == text; }))
            << "the folder field shows \"" << ControlText(m_hPage, kWelcomeFolder) << "\"";
        EXPECT_TRUE(WaitUntil([&] { return ReadSetting("FilePath").bExists; }));
    }

    HWND m_hPage = NULL;
};

TEST_F(WelcomePageTest, OpensAsTheOnlyWindowCentredWithItsTexts)
{
    StartWelcomePage();

    std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0], m_hPage);
    // The later pages are made by the hand-off only, not hidden in advance.
    const char* aLaterPages[] = {kDriverCaption, kAccessCaption, kDeveloperDoneCaption,
                                 kServiceDoneCaption};
    for (size_t i = 0; i < sizeof(aLaterPages) / sizeof(aLaterPages[0]); ++i)
        EXPECT_TRUE(FindTopWindow(m_installer.Id(), aLaterPages[i]) == NULL) << aLaterPages[i];

    DWORD dwStyle = Style(m_hPage);
    const DWORD dwShown = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    EXPECT_EQ(dwStyle & dwShown, dwShown);
    EXPECT_EQ(dwStyle & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD), 0u)
        << std::hex << "style 0x" << dwStyle;
    // A taskbar button: an unowned window with WS_EX_APPWINDOW.
    EXPECT_NE(ExStyle(m_hPage) & WS_EX_APPWINDOW, 0u);
    EXPECT_TRUE(::GetWindow(m_hPage, GW_OWNER) == NULL);

    RECT page = WindowRect(m_hPage);
    RECT work;
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_NEAR(page.left + page.right, work.left + work.right, 2) << "not centred across";
    EXPECT_NEAR(page.top + page.bottom, work.top + work.bottom, 2) << "not centred down";

    EXPECT_EQ(ControlText(m_hPage, kWelcomeInfo), "\r\nKAVRINTO \r\n USB Downloader Ver 1.3 \r\n");
    EXPECT_EQ(ControlText(m_hPage, kWelcomeFolder), kDefaultFolder);
    EXPECT_TRUE(IsControlEnabled(m_hPage, kWelcomeNext));

    // Opening stores nothing and creates nothing.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kVendorKey));
    EXPECT_FALSE(PathExists(kDefaultFolder));
}

// Enter, Esc and every way of asking the page to close leave it as it was.
TEST_F(WelcomePageTest, KeysAndCloseRequestsLeaveThePageAsItWas)
{
    StartWelcomePage();
    const std::string typed = "D:\\Typed";
    TypeFolder(typed);

    ExpectKeysAndCloseRequestsChangeNothing(m_installer, m_hPage, kWelcomeFolder, [&] {
        std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
        ASSERT_EQ(visible.size(), 1u);
        EXPECT_EQ(visible[0], m_hPage);
        EXPECT_EQ(ControlText(m_hPage, kWelcomeFolder), typed);
        EXPECT_TRUE(IsControlEnabled(m_hPage, kWelcomeNext));
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kVendorKey));
        EXPECT_FALSE(PathExists(typed));
    });
}

TEST_F(WelcomePageTest, ExitEndsTheProcessWithCodeZeroAndKeepsTheSettings)
{
    ASSERT_TRUE(MakeFolders("D:\\Tools"));
    StartWelcomePage();
    HWND hBrowser = OpenBrowser();
    ASSERT_TRUE(hBrowser != NULL);
    ChooseInBrowser(hBrowser, "D:\\Tools");
    ExpectFolderFieldAfterBrowse("D:\\Tools");

    ASSERT_TRUE(ClickButton(m_hPage, kWelcomeExit));
    DWORD dwExitCode = 1;
    ASSERT_TRUE(m_installer.WaitForExit(kExitWaitMs, &dwExitCode));
    EXPECT_EQ(dwExitCode, 0u);

    CRegValue filePath = ReadSetting("FilePath");
    EXPECT_EQ(filePath.dwType, (DWORD)REG_SZ);
    EXPECT_EQ(filePath.strData, StoredText("D:\\Tools"));
    EXPECT_TRUE(IsFolder("D:\\Tools"));
}

TEST_F(WelcomePageTest, BrowserOpensWithItsCaptionAtItsPlace)
{
    StartWelcomePage();
    ASSERT_TRUE(ClickButton(m_hPage, kWelcomeBrowse));
    // Found as the one other window, so that its caption is checked, not assumed.
    HWND hBrowser = WaitForOtherVisibleWindow(m_installer.Id(), m_hPage);
    ASSERT_TRUE(hBrowser != NULL) << "the folder browser did not open";

    // "폴더 선택" (folder selection) in code page 949.
    const std::string caption = "\xc6\xfa\xb4\xf5\x20\xbc\xb1\xc5\xc3";
    EXPECT_TRUE(WaitUntil([&] { return Caption(hBrowser) == caption; }))
        << "the browser's caption is \"" << Caption(hBrowser) << "\"";
    // The callback moves the browser once it is initialised.
    EXPECT_TRUE(WaitUntil([&] {
        RECT rect = WindowRect(hBrowser);
        return rect.left == 700 && rect.top == 500;
    })) << "browser at ("
        << WindowRect(hBrowser).left << ", " << WindowRect(hBrowser).top << ")";
    EXPECT_TRUE(FindChildOfClass(hBrowser, "Edit") != NULL);
    EXPECT_TRUE(Control(hBrowser, IDOK) != NULL);
    // No owner: the welcome page stays enabled while the browser is open.
    EXPECT_TRUE(::IsWindowEnabled(m_hPage));

    ASSERT_TRUE(ClickButton(hBrowser, IDCANCEL));
    EXPECT_TRUE(WaitForWindowGone(m_installer.Id(), kFolderBrowserCaption));
}

TEST_F(WelcomePageTest, BrowseCancelledGivesTheDefaultFolderAndStoresAnEmptyPath)
{
    StartWelcomePage();
    TypeFolder("D:\\Typed");
    HWND hBrowser = OpenBrowser();
    ASSERT_TRUE(hBrowser != NULL);
    ASSERT_TRUE(ClickButton(hBrowser, IDCANCEL));
    ExpectFolderFieldAfterBrowse(kDefaultFolder);

    CRegValue filePath = ReadSetting("FilePath");
    EXPECT_EQ(filePath.dwType, (DWORD)REG_SZ);
    EXPECT_EQ(filePath.strData, std::string("", 1));
    // The key keeps the letter case of its first access, the welcome page's write.
    EXPECT_EQ(StoredKeyName(HKEY_CURRENT_USER, kVendorKey, "KAVRINTO"), "Kavrinto");
    EXPECT_FALSE(PathExists("D:\\Typed"));
}

// A folder picked in the browser goes to the folder field and to "FilePath" as it is; the
// drive-root rule waits for "Next  >>". My Computer has no file-system path: like a cancel.
struct CBrowseCase
{
    const char* pszName;
    const char* pszPicked;  // the folder picked in the tree; "" for My Computer
    const char* pszField;   // what the folder field then shows
    const char* pszStored;  // what "FilePath" then holds
};

static void PrintTo(const CBrowseCase& c, std::ostream* pOut)
{
    *pOut << "picked \"" << c.pszPicked << "\"";
}

class WelcomePageBrowseTest : public WelcomePageTest,
                              public ::testing::WithParamInterface<CBrowseCase>
{
};

TEST_P(WelcomePageBrowseTest, PickedFolderIsShownAndStored)
{
    const CBrowseCase& c = GetParam();
    ASSERT_TRUE(MakeFolders("D:\\Tools"));
    StartWelcomePage();
    TypeFolder("D:\\Typed");
    HWND hBrowser = OpenBrowser();
    ASSERT_TRUE(hBrowser != NULL);
    ChooseInBrowser(hBrowser, c.pszPicked);
    ExpectFolderFieldAfterBrowse(c.pszField);

    CRegValue filePath = ReadSetting("FilePath");
    EXPECT_EQ(filePath.dwType, (DWORD)REG_SZ);
    EXPECT_EQ(filePath.strData, StoredText(c.pszStored));
    EXPECT_FALSE(PathExists(std::string(c.pszField) + "\\Driver"));
    EXPECT_FALSE(PathExists("D:\\KAVRINTO"));
    EXPECT_TRUE(m_installer.IsRunning());
}

static const CBrowseCase kBrowseCases[] = {
    {"Folder", "D:\\Tools", "D:\\Tools", "D:\\Tools"},
    {"DriveRoot", "D:\\", "D:\\", "D:\\"},
    {"MyComputer", "", "C:\\KAVRINTO", ""},
};

INSTANTIATE_TEST_SUITE_P(PickedFolders, WelcomePageBrowseTest, ::testing::ValuesIn(kBrowseCases),
                         harness::CaseName());

// "Next  >>" with a typed folder: the folders it creates, what it stores, and the hand-off.
struct CNextCase
{
    const char* pszName;
    const char* pszTyped;        // the folder field's text
    const char* pszInstall;      // the install folder that results
    const char* pszInstallPath;  // where that folder lies, from the root; NULL: none is made
    const char* pszDriverPath;   // where its driver folder lies
    const char* pszNotMade;      // a folder the text seems to name but does not; NULL: none
};

static void PrintTo(const CNextCase& c, std::ostream* pOut)
{
    *pOut << "typed \"" << c.pszTyped << "\"";
}

class WelcomePageNextTest : public WelcomePageTest, public ::testing::WithParamInterface<CNextCase>
{
};

TEST_P(WelcomePageNextTest, CreatesTheFoldersStoresThePathAndShowsTheDriverPage)
{
    const CNextCase& c = GetParam();
    StartWelcomePage();
    if (std::string(c.pszTyped) != kDefaultFolder)
        TypeFolder(c.pszTyped);
    RECT welcomeRect = WindowRect(m_hPage);

    ASSERT_TRUE(ClickButton(m_hPage, kWelcomeNext));
    HWND hDriverPage = WaitForVisibleWindow(m_installer.Id(), kDriverCaption);
    ASSERT_TRUE(hDriverPage != NULL) << "the driver page did not appear";
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(m_hPage); }))
        << "the welcome page stays on screen";

    std::vector<HWND> visible = VisibleTopWindows(m_installer.Id());
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0], hDriverPage);
    RECT driverRect = WindowRect(hDriverPage);
    EXPECT_TRUE(::EqualRect(&welcomeRect, &driverRect))
        << "the driver page is not where the welcome page stood";
    // Owned by the welcome page, so without a taskbar button of its own.
    EXPECT_TRUE(::GetWindow(hDriverPage, GW_OWNER) == m_hPage);
    EXPECT_EQ(ExStyle(hDriverPage) & WS_EX_APPWINDOW, 0u);
    EXPECT_FALSE(IsControlEnabled(m_hPage, kWelcomeNext));
    // The drive-root rule changes what is created and stored, not the page's own field.
    EXPECT_EQ(ControlText(m_hPage, kWelcomeFolder), c.pszTyped);
    // The driver page initialised after the folders were prepared.
    EXPECT_EQ(ControlText(hDriverPage, kDriverPath), std::string(c.pszInstall) + "\\Driver");

    if (c.pszInstallPath != NULL)
    {
        EXPECT_TRUE(IsFolder(c.pszInstallPath)) << c.pszInstallPath;
    }
    EXPECT_TRUE(IsFolder(c.pszDriverPath)) << c.pszDriverPath;
    if (c.pszNotMade != NULL)
    {
        EXPECT_FALSE(PathExists(c.pszNotMade)) << c.pszNotMade;
    }
    // D: is the sandbox's own folder on the host.
    if (c.pszDriverPath[0] == 'D')
    {
        EXPECT_TRUE(IsFolder(UnixPathToWindows(GetEnv("KAVRINTO_SANDBOX") + "/d-drive") +
                             (c.pszDriverPath + 2)));
    }
    CRegValue filePath = ReadSetting("FilePath");
    EXPECT_EQ(filePath.dwType, (DWORD)REG_SZ);
    EXPECT_EQ(filePath.strData, StoredText(c.pszInstall));
    EXPECT_EQ(StoredKeyName(HKEY_CURRENT_USER, kVendorKey, "KAVRINTO"), "Kavrinto");
    EXPECT_TRUE(m_installer.IsRunning());
}

static const CNextCase kNextCases[] = {
    {"DefaultFolder", "C:\\KAVRINTO", "C:\\KAVRINTO", "C:\\KAVRINTO", "C:\\KAVRINTO\\Driver", NULL},
    {"TypedFolder", "D:\\Work", "D:\\Work", "D:\\Work", "D:\\Work\\Driver", NULL},
    {"DriveRoot", "D:\\", "D:\\KAVRINTO", "D:\\KAVRINTO", "D:\\KAVRINTO\\Driver", NULL},
    // Resolved as Windows resolves a full path: that folder is made, shown and stored, while the
    // field keeps the text as typed.
    {"DriveRootDot", "D:\\.", "D:\\KAVRINTO", "D:\\KAVRINTO", "D:\\KAVRINTO\\Driver", NULL},
    {"DriveRootDotDot", "D:\\..", "D:\\KAVRINTO", "D:\\KAVRINTO", "D:\\KAVRINTO\\Driver", NULL},
    {"DotAndDotDot", "D:\\New1\\..\\Work\\.", "D:\\Work", "D:\\Work", "D:\\Work\\Driver",
     "D:\\New1"},
    {"DotDotAboveTheRoot", "C:\\a\\..\\..\\Work", "C:\\Work", "C:\\Work", "C:\\Work\\Driver",
     "C:\\a"},
    {"TrailingBackslash", "D:\\tb\\", "D:\\tb", "D:\\tb", "D:\\tb\\Driver", NULL},
    {"TrailingBlank", "D:\\Tools ", "D:\\Tools", "D:\\Tools", "D:\\Tools\\Driver", NULL},
};

INSTANTIATE_TEST_SUITE_P(TypedFolders, WelcomePageNextTest, ::testing::ValuesIn(kNextCases),
                         harness::CaseName());

// Length limits count bytes of code page 949, two for each Korean character: the 260-byte path
// buffer holds a folder of at most 259 bytes and its terminator.
static std::string KoreanFolderOfBytes(size_t nBytes)
{
    return KoreanPathOfBytes("D:\\", nBytes);
}

class WelcomePageBrowseLengthTest : public WelcomePageTest,
                                    public ::testing::WithParamInterface<size_t>
{
};

// A folder picked in the browser whose path fits the buffer is shown and stored whole; a longer
// one, which Wine's browser hands back as 260 bytes without a terminator, counts as no result,
// as a cancel does.
TEST_P(WelcomePageBrowseLengthTest, KoreanFolderIsShownAndStoredOnlyWhenItFits)
{
    const std::string folder = KoreanFolderOfBytes(GetParam());
    ASSERT_EQ(folder.size(), GetParam());
    const bool bFits = folder.size() < MAX_PATH;
    ASSERT_TRUE(MakeFolders(folder));
    StartWelcomePage();
    TypeFolder("D:\\Typed");
    HWND hBrowser = OpenBrowser();
    ASSERT_TRUE(hBrowser != NULL);
    ChooseInBrowser(hBrowser, folder);
    ExpectFolderFieldAfterBrowse(bFits ? folder : kDefaultFolder);

    CRegValue filePath = ReadSetting("FilePath");
    EXPECT_EQ(filePath.dwType, (DWORD)REG_SZ);
    EXPECT_EQ(filePath.strData, StoredText(bFits ? folder : ""));
    EXPECT_TRUE(m_installer.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(KoreanFolders, WelcomePageBrowseLengthTest,
                         ::testing::Values(258, 259, 260, 261), harness::CountName("Bytes"));

// After "Next  >>" on a folder the page must refuse: the warning, or at once a failure that says
// what came instead of it (the driver page of a folder taken, the end of the installer).
static bool WaitForRefusal(CInstallerProcess& installer, HWND hPage)
{
    bool bTaken = false;
    bool bEnded = false;
    WaitUntil([&] {
        bTaken = FindTopWindow(installer.Id(), kDriverCaption) != NULL;
        bEnded = !installer.IsRunning();
        return bTaken || bEnded || WaitForMessageBoxOwnedBy(hPage, 0) != NULL;
    });
    EXPECT_FALSE(bTaken) << "the folder was taken: the driver page came, not the warning";
    EXPECT_FALSE(bEnded) << "the installer ended instead of warning";
    return !bTaken && !bEnded;
}

// "Next  >>" on a folder the run cannot install into whole: one warning owned by the page, which
// says why, and stays with its field as typed and "Next  >>" enabled; nothing is stored and no
// driver page comes. Once the user has corrected the folder, "Next  >>" goes on as usual.
static void ExpectRefusedThenCorrected(CInstallerProcess& installer, HWND hPage,
                                       const std::string& typed, const std::string& boxText)
{
    ASSERT_TRUE(ClickButton(hPage, kWelcomeNext));
    ASSERT_TRUE(WaitForRefusal(installer, hPage));
    ASSERT_TRUE(ExpectWarningAndClose(hPage, boxText));
    ASSERT_TRUE(WaitUntilResponsive(hPage));
    EXPECT_TRUE(FlushPostedMessages(hPage));
    std::vector<HWND> visible = VisibleTopWindows(installer.Id());
    ASSERT_EQ(visible.size(), 1u) << "another window stands beside the welcome page";
    EXPECT_EQ(visible[0], hPage);
    EXPECT_EQ(ControlText(hPage, kWelcomeFolder), typed);
    EXPECT_TRUE(IsControlEnabled(hPage, kWelcomeNext));
    EXPECT_TRUE(FindTopWindow(installer.Id(), kDriverCaption) == NULL);
    EXPECT_FALSE(ReadSetting("FilePath").bExists) << "a refused folder was stored";

    ASSERT_TRUE(ReplaceText(Control(hPage, kWelcomeFolder), "D:\\Corrected"));
    ASSERT_TRUE(WaitUntil([&] { return ControlText(hPage, kWelcomeFolder) == "D:\\Corrected"; }));
    ASSERT_TRUE(ClickButton(hPage, kWelcomeNext));
    HWND hDriverPage = WaitForVisibleWindow(installer.Id(), kDriverCaption);
    ASSERT_TRUE(hDriverPage != NULL) << "the corrected folder did not lead on";
    EXPECT_EQ(ControlText(hDriverPage, kDriverPath), "D:\\Corrected\\Driver");
    EXPECT_EQ(ReadSetting("FilePath").strData, StoredText("D:\\Corrected"));
}

// One row per reason and per form of it; where several reasons apply, the first of no full
// path, reserved name, too long and not made is the one the box gives.
struct CRefusedCase
{
    const char* pszName;
    std::string typed;
    EFolderRefusal eReason;
    std::string shown;       // the folder the box names: as typed, or as resolved
    DWORD dwError;           // kNotMade: the error whose system message ends the box
    const char* pszNotMade;  // a folder the attempt could have made; NULL for none
};

static void PrintTo(const CRefusedCase& c, std::ostream* pOut)
{
    *pOut << "typed \"" << c.typed << "\"";
}

class WelcomePageRefusedTest : public WelcomePageTest,
                               public ::testing::WithParamInterface<CRefusedCase>
{
};

TEST_P(WelcomePageRefusedTest, SaysWhyStaysAndStoresNothing)
{
    const CRefusedCase& c = GetParam();
    // The user's own: an empty folder that ".." leads into, and a file in the way.
    ASSERT_TRUE(MakeFolders("D:\\Photos"));
    ASSERT_TRUE(MakeFolders("D:\\Busy"));
    ASSERT_TRUE(WriteFileBytes("D:\\Busy\\Driver", "not a folder"));
    StartWelcomePage();
    TypeFolder(c.typed);
    ExpectRefusedThenCorrected(m_installer, m_hPage, c.typed,
                               FolderRefusalText(c.eReason, c.shown, c.dwError));
    if (c.pszNotMade != NULL)
    {
        EXPECT_FALSE(PathExists(c.pszNotMade)) << c.pszNotMade;
    }
    EXPECT_TRUE(IsFolder("D:\\Photos"));
    EXPECT_EQ(FolderEntries("D:\\Photos"), std::vector<std::string>());
    EXPECT_EQ(FileBytes("D:\\Busy\\Driver"), "not a folder");
}

static const CRefusedCase kRefusedCases[] = {
    // No full path: nothing is made, neither "\Driver" at the root of the current drive nor a
    // folder in the installer's current directory.
    {"Empty", "", kNotFullPath, "", 0, "C:\\Driver"},
    {"Relative", "abc", kNotFullPath, "abc", 0, "C:\\setup-cwd\\abc"},
    {"RelativeDotDot", "..\\Tools", kNotFullPath, "..\\Tools", 0, "C:\\Tools"},
    {"DriveRelative", "D:Tools", kNotFullPath, "D:Tools", 0, "D:\\Tools"},
    {"RootRelative", "\\Tools", kNotFullPath, "\\Tools", 0, "C:\\Tools"},
    {"WonSign", "D:\xa3\xdcTools", kNotFullPath, "D:\xa3\xdcTools", 0, NULL},
    {"LongPathPrefix", "\\\\?\\D:\\Tools", kNotFullPath, "\\\\?\\D:\\Tools", 0, "D:\\Tools"},
    {"DevicePrefix", "\\\\.\\D:\\Tools", kNotFullPath, "\\\\.\\D:\\Tools", 0, "D:\\Tools"},
    {"RelativeWithADeviceName", "CON\\Tools", kNotFullPath, "CON\\Tools", 0, NULL},
    // A name Windows keeps for a device, in any level, or a colon past the drive.
    {"DeviceNameBelow", "C:\\Tools\\CON\\x", kReservedName, "C:\\Tools\\CON\\x", 0, "C:\\Tools"},
    {"DeviceNameWithAnExtension", "D:\\LPT1.log", kReservedName, "D:\\LPT1.log", 0, NULL},
    {"DeviceNameTakenBack", "D:\\AUX\\..\\Tools", kReservedName, "D:\\AUX\\..\\Tools", 0,
     "D:\\Tools"},
    {"Colon", "D:\\Tools:stream", kReservedName, "D:\\Tools:stream", 0, NULL},
    {"DeviceNameInATooLongText", "D:\\" + std::string(300, 'a') + "\\COM1", kReservedName,
     "D:\\" + std::string(300, 'a') + "\\COM1", 0, NULL},
    // The longest file the run writes, "<folder>\Driver\VLM_Uninstall.exe", would not fit; or
    // the text itself does not fit a path.
    {"TooLongForTheFiles", "D:\\" + std::string(232, 'a'), kPathTooLong,
     "D:\\" + std::string(232, 'a'), 0, NULL},
    {"TooLongToResolve", "D:\\" + std::string(260, 'b') + "\\..", kPathTooLong,
     "D:\\" + std::string(260, 'b') + "\\..", 0, NULL},
    {"TooLongAndInvalid", "D:\\<" + std::string(231, 'c'), kPathTooLong,
     "D:\\<" + std::string(231, 'c'), 0, NULL},
    // A level that could not be made, with the system's message for what stopped it. The
    // folder is the one the text resolves to; a user's empty folder that ".." leads into stays.
    {"InvalidCharacter", "D:\\New\\A<B", kNotMade, "D:\\New\\A<B", ERROR_INVALID_NAME, "D:\\New"},
    {"DotDotIntoTheUsersFolder", "D:\\New1\\..\\Photos\\a*b", kNotMade, "D:\\Photos\\a*b",
     ERROR_INVALID_NAME, "D:\\New1"},
    {"FileInPlaceOfTheDriverFolder", "D:\\Busy", kNotMade, "D:\\Busy", ERROR_ALREADY_EXISTS, NULL},
    // Three characters: a drive root by the rule, on a drive that does not exist (Wine reports
    // it as a file not found, Windows as a path not found).
    {"MissingDrive", "Q:\\", kNotMade, "Q:\\KAVRINTO", ERROR_FILE_NOT_FOUND, NULL},
};

INSTANTIATE_TEST_SUITE_P(Folders, WelcomePageRefusedTest, ::testing::ValuesIn(kRefusedCases),
                         harness::CaseName());

class WelcomePageNextLengthTest : public WelcomePageTest,
                                  public ::testing::WithParamInterface<size_t>
{
};

// "Next  >>" with a typed Korean folder near the limits. The run writes
// "<folder>\Driver\VLM_Uninstall.exe", 25 bytes more than the folder: a folder of 234 bytes is
// taken, one of 235 or more refused with the warning, and then nothing is made at all.
TEST_P(WelcomePageNextLengthTest, KoreanFolderIsTakenOnlyWhenEveryFileFits)
{
    const std::string folder = KoreanFolderOfBytes(GetParam());
    ASSERT_EQ(folder.size(), GetParam());
    const std::string parent = folder.substr(0, folder.rfind('\\'));
    ASSERT_TRUE(MakeFolders(parent));
    StartWelcomePage();
    TypeFolder(folder);

    ASSERT_TRUE(ClickButton(m_hPage, kWelcomeNext));
    if (folder.size() <= 234)
    {
        HWND hDriverPage = WaitForVisibleWindow(m_installer.Id(), kDriverCaption);
        ASSERT_TRUE(hDriverPage != NULL) << "the driver page did not appear";
        EXPECT_TRUE(WaitUntil([&] {
            return ControlText(hDriverPage, kDriverPath) == folder + "\\Driver";
        })) << "the driver page shows \""
            << ControlText(hDriverPage, kDriverPath) << "\"";
        CRegValue filePath = ReadSetting("FilePath");
        EXPECT_EQ(filePath.dwType, (DWORD)REG_SZ);
        EXPECT_EQ(filePath.strData, StoredText(folder));
    }
    else
    {
        ASSERT_TRUE(WaitForRefusal(m_installer, m_hPage));
        ASSERT_TRUE(ExpectWarningAndClose(m_hPage, FolderRefusalText(kPathTooLong, folder)));
        ASSERT_TRUE(WaitUntilResponsive(m_hPage));
        EXPECT_TRUE(FindTopWindow(m_installer.Id(), kDriverCaption) == NULL);
        EXPECT_TRUE(::IsWindowVisible(m_hPage));
        EXPECT_FALSE(ReadSetting("FilePath").bExists) << "a refused folder was stored";
    }

    const bool bTaken = folder.size() <= 234;
    EXPECT_EQ(FolderEntries(parent).size(), bTaken ? 1u : 0u)
        << "a refused folder was made, or something beside a taken one";
    if (bTaken)
    {
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>(1, "Driver"));
    }
    EXPECT_TRUE(m_installer.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(KoreanFolders, WelcomePageNextLengthTest,
                         ::testing::Values(234, 235, 252, 253, 258, 259, 260, 261),
                         harness::CountName("Bytes"));

// An impatient user double-clicks "Next  >>" on a folder the page refuses: one warning, and the
// second click, which reaches the page while the warning holds it disabled, does nothing; once
// the warning is closed the page waits, as it was.
TEST_F(WelcomePageTest, ADoubleClickOnARefusedFolderShowsOneWarning)
{
    StartWelcomePage();
    TypeFolder("D:\\A<B");
    ASSERT_TRUE(WaitUntilResponsive(m_hPage));
    ASSERT_TRUE(RealClicks(Control(m_hPage, kWelcomeNext), 2));
    ASSERT_TRUE(WaitForRefusal(m_installer, m_hPage));
    ASSERT_TRUE(
        ExpectWarningAndClose(m_hPage, FolderRefusalText(kNotMade, "D:\\A<B", ERROR_INVALID_NAME)));
    ASSERT_TRUE(WaitUntilReady(m_hPage));
    EXPECT_TRUE(FlushQueuedInput(m_hPage));
    EXPECT_TRUE(WaitForMessageBoxOwnedBy(m_hPage, 0) == NULL) << "a second warning came";
    EXPECT_EQ(VisibleTopWindows(m_installer.Id()), std::vector<HWND>(1, m_hPage));
    EXPECT_EQ(ControlText(m_hPage, kWelcomeFolder), "D:\\A<B");
    EXPECT_FALSE(ReadSetting("FilePath").bExists);
}
