#include "tests/support/InstallerTest.h"

#include "tests/support/PageControls.h"
#include "tests/support/PageKeyboard.h"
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

// Waits for the page to come as far as arrival asks; what stands before it was waited for by the
// caller. NULL, with a recorded failure, when it does not come so far.
static HWND Arrive(HWND hPage, const char* pszPage, InstallerTest::EArrival arrival)
{
    if (hPage == NULL || arrival == InstallerTest::kVisible)
        return hPage;
    if (!WaitUntilResponsive(hPage))
    {
        ADD_FAILURE() << "the " << pszPage << " does not handle messages";
        return NULL;
    }
    if (arrival == InstallerTest::kResponsive)
        return hPage;
    if (!WaitUntilReady(hPage))
    {
        ADD_FAILURE() << "the " << pszPage << " stays busy";
        return NULL;
    }
    if (arrival == InstallerTest::kTakingRealKeys && !PrepareForRealKeys(hPage))
    {
        ADD_FAILURE() << "the " << pszPage << " does not come to the foreground ready for keys";
        return NULL;
    }
    return hPage;
}

HWND InstallerTest::StartAtWelcome(const std::vector<std::string>& extraEnvironment,
                                   EArrival arrival)
{
    return Arrive(StartInstallerAndWaitFor(kWelcomeCaption, extraEnvironment), "welcome page",
                  arrival);
}

HWND InstallerTest::WalkToDriverPage(HWND hWelcome, const char* pszFolderText, EArrival arrival)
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
    return Arrive(hDriver, "driver page", arrival);
}

HWND InstallerTest::WalkToAccessPage(HWND hDriver, EArrival arrival, DWORD timeoutMs)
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
    return Arrive(hAccess, "access page", arrival);
}

HWND InstallerTest::StartAtDriverPage(const char* pszFolderText,
                                      const std::vector<std::string>& extraEnvironment,
                                      EArrival arrival, HWND* phWelcome)
{
    HWND hWelcome = StartAtWelcome(extraEnvironment);
    if (phWelcome != NULL)
        *phWelcome = hWelcome;
    return WalkToDriverPage(hWelcome, pszFolderText, arrival);
}

HWND InstallerTest::ReachAccessPage(const char* pszFolderText, EArrival arrival)
{
    return WalkToAccessPage(StartAtDriverPage(pszFolderText), arrival);
}

}  // namespace harness
