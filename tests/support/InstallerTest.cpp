#include "tests/support/InstallerTest.h"

#include "tests/support/PageControls.h"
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

bool InstallerTest::TypeWelcomeFolder(HWND hWelcome, const std::string& text)
{
    bool bDoubleByte = false;
    for (size_t i = 0; i < text.size() && !bDoubleByte; ++i)
        bDoubleByte = (unsigned char)text[i] >= 0x80;
    HWND hField = Control(hWelcome, kWelcomeFolder);
    if ((bDoubleByte ? SetControlText(hField, text) : ReplaceText(hField, text)) &&
        WaitUntil([&] { return ControlText(hWelcome, kWelcomeFolder) == text; }))
        return true;
    ADD_FAILURE() << "the welcome page's folder field shows \""
                  << ControlText(hWelcome, kWelcomeFolder) << "\", not \"" << text << "\"";
    return false;
}

HWND InstallerTest::NextToDriverPage(HWND hWelcome, const char* pszFolderText)
{
    if (hWelcome == NULL)
        return NULL;
    if (pszFolderText != NULL && !TypeWelcomeFolder(hWelcome, pszFolderText))
        return NULL;
    if (!ClickButton(hWelcome, kWelcomeNext))
    {
        ADD_FAILURE() << "the welcome page's \"Next  >>\" cannot be pressed";
        return NULL;
    }
    HWND hDriver = WaitForVisibleWindow(m_installer.Id(), kDriverCaption);
    if (hDriver == NULL)
    {
        ADD_FAILURE() << "the driver page did not come";
        return NULL;
    }
    // The hand-off shows the driver page first and hides the welcome page after it.
    if (!WaitUntil([&] { return !::IsWindowVisible(hWelcome); }))
        ADD_FAILURE() << "the welcome page stays on screen beside the driver page";
    return hDriver;
}

HWND InstallerTest::NextToAccessPage(HWND hDriver, DWORD timeoutMs)
{
    if (hDriver == NULL)
        return NULL;
    if (!ClickButton(hDriver, kDriverNext))
    {
        ADD_FAILURE() << "the driver page's \"Next  >>\" cannot be pressed";
        return NULL;
    }
    HWND hAccess = WaitForVisibleWindow(m_installer.Id(), kAccessCaption, timeoutMs);
    if (hAccess == NULL)
    {
        ADD_FAILURE() << "the access page did not come within " << timeoutMs << " ms";
        return NULL;
    }
    // The driver page hides itself right after showing the access page, before it installs.
    if (!WaitUntil([&] { return !::IsWindowVisible(hDriver); }))
        ADD_FAILURE() << "the driver page stays on screen beside the access page";
    return hAccess;
}

}  // namespace harness
