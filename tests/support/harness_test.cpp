// The harness's own promise that every GUI test relies on: a reset ends what the tests started
// and leaves nothing of a run behind.
#include <stdlib.h>

#include "tests/support/GuiHarness.h"

using namespace harness;

namespace {

// Starts a copy of the build's driver setup program from path, as the installer starts it. (A
// copy of the installer would end at once while the installer runs.)
bool StartCopyOfDriverSetup(const std::string& path, CChildProcess* pProcess)
{
    return MakeFolders(path.substr(0, path.find_last_of('\\'))) &&
           ::CopyFileA(PayloadFilePath(kDriverPackageFiles[kDriverSetupFile].pszName).c_str(),
                       path.c_str(), FALSE) &&
           pProcess->Start(path);
}

}  // namespace

class HarnessTest : public InstallerTest
{
};

TEST_F(HarnessTest, ResetEndsTheInstallerAndTheDriverSetupItRan)
{
    ASSERT_TRUE(StartInstallerAndWaitFor(kWelcomeCaption) != NULL);
    CChildProcess driverSetup;
    ASSERT_TRUE(StartCopyOfDriverSetup("D:\\Any\\Driver\\Setup.exe", &driverSetup));
    ASSERT_TRUE(WaitForVisibleWindow(driverSetup.Id(), kStandInCaption) != NULL);

    EXPECT_TRUE(ResetSandbox());
    EXPECT_FALSE(m_installer.IsRunning());
    EXPECT_EQ(::WaitForSingleObject(driverSetup.Handle(), 0), (DWORD)WAIT_OBJECT_0);
    EXPECT_FALSE(PathExists("D:\\Any"));
}

TEST_F(HarnessTest, ResetLeavesNothingOfARunBehind)
{
    HKEY hKey;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\Kavrinto\\Deeper", 0, NULL,
                                0, KEY_WRITE, NULL, &hKey, NULL),
              ERROR_SUCCESS);
    ::RegSetValueExA(hKey, "FilePath", 0, REG_SZ, (const BYTE*)"x", 2);
    ::RegCloseKey(hKey);
    ASSERT_TRUE(MakeFolders("C:\\KAVRINTO\\Driver"));
    ASSERT_TRUE(WriteFileBytes("C:\\KAVRINTO\\Driver\\Setup.exe", "MZ"));
    ::SetFileAttributesA("C:\\KAVRINTO\\Driver\\Setup.exe", FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(MakeFolders("D:\\Work\\Driver"));
    ASSERT_FALSE(DesktopFolder().empty());
    ASSERT_TRUE(WriteFileBytes(DesktopShortcutPath(), "L"));
    ASSERT_TRUE(WriteFileBytes(std::string(kWorkingFolder) + "\\abcKAVRINTO", ""));
    ASSERT_TRUE(WriteFileBytes(std::string(kScratchFolder) + "\\standin.log", "run\r\n"));

    EXPECT_TRUE(ResetSandbox());
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kVendorKey));
    EXPECT_FALSE(PathExists("C:\\KAVRINTO"));
    EXPECT_FALSE(PathExists("D:\\Work"));
    EXPECT_FALSE(PathExists(DesktopShortcutPath()));
    EXPECT_TRUE(IsFolder(DesktopFolder()));
    EXPECT_TRUE(IsFolder("D:\\"));
    EXPECT_FALSE(PathExists(std::string(kWorkingFolder) + "\\abcKAVRINTO"));
    EXPECT_TRUE(IsFolder(kWorkingFolder));
    EXPECT_FALSE(PathExists(std::string(kScratchFolder) + "\\standin.log"));
    EXPECT_TRUE(IsFolder(kScratchFolder));
}

// The double-click time that the test's CMake entry gives its sandbox (run-test writes it into
// the prefix's registry) is the one the system reports, to the tests and the installer alike.
TEST(HarnessSandboxTest, DoubleClickTimeIsTheOneTheTestAskedFor)
{
    const char* pszAsked = getenv("KAVRINTO_DOUBLE_CLICK_MS");
    ASSERT_TRUE(pszAsked != NULL && *pszAsked != '\0') << "no double-click time was asked for";
    EXPECT_EQ(::GetDoubleClickTime(), (UINT)strtoul(pszAsked, NULL, 10));
}
