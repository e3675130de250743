#include "tests/support/InstallerTest.h"

#include "tests/support/Sandbox.h"
#include "tests/support/WindowDriver.h"

namespace harness {

const char kWelcomeCaption[] = "KAVRINTO Setup - Welcome!!";
const char kDriverCaption[] = "KAVRINTO - Driver Setup";
const char kAccessCaption[] = "KAVRINTO - Password";
const char kDeveloperDoneCaption[] = "KAVRINTO Success !!!";
const char kServiceDoneCaption[] = "KAVRINTO - Setup success!!";
const char kStandInCaption[] = "USB Driver Setup";

void InstallerTest::SetUp()
{
    ASSERT_TRUE(ResetSandbox()) << "the sandbox could not be cleaned";
}

void InstallerTest::TearDown()
{
    m_installer.Kill();
    EXPECT_TRUE(ResetSandbox()) << "the sandbox could not be cleaned after the test";
}

HWND InstallerTest::StartInstallerAndWaitFor(const std::string& caption,
                                             const std::vector<std::string>& extraEnvironment,
                                             DWORD timeoutMs)
{
    if (!m_installer.Start(extraEnvironment))
    {
        ADD_FAILURE() << "the installer could not be started (KAVRINTO_INSTALLER="
                      << GetEnv("KAVRINTO_INSTALLER") << ")";
        return NULL;
    }
    HWND hWnd = WaitForVisibleWindow(m_installer.Id(), caption, timeoutMs);
    if (hWnd == NULL)
        ADD_FAILURE() << "no visible window \"" << caption << "\" within " << timeoutMs << " ms";
    return hWnd;
}

}  // namespace harness
