// GoogleTest fixture for tests that drive the installer: a clean sandbox before and after every
// test, one installer process that is never left running, the page captions, and the way from
// the welcome page to the access page.
//
//   class DriverPageTest : public harness::InstallerTest {};
//   TEST_F(DriverPageTest, ...)
//   {
//       HWND hWelcome = StartInstallerAndWaitFor(harness::kWelcomeCaption);
//       HWND hDriver = NextToDriverPage(hWelcome, "D:\\Tools");   // NULL stays NULL
//       HWND hAccess = NextToAccessPage(hDriver);
//       ASSERT_TRUE(hAccess != NULL);                 // each step recorded what went wrong
//       ...                                           // m_installer is the running installer
//   }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/InstallerProcess.h"
#include "tests/support/Wait.h"

namespace harness {

// The captions of the pages of the chain and of the stand-in's window.
extern const char kWelcomeCaption[];        // "KAVRINTO Setup - Welcome!!"
extern const char kDriverCaption[];         // "KAVRINTO - Driver Setup"
extern const char kAccessCaption[];         // "KAVRINTO - Password"
extern const char kDeveloperDoneCaption[];  // "KAVRINTO Success !!!"
extern const char kServiceDoneCaption[];    // "KAVRINTO - Setup success!!"
extern const char kStandInCaption[];        // "USB Driver Setup"

class InstallerTest : public ::testing::Test
{
protected:
    // Resets the sandbox; a test whose sandbox cannot be cleaned fails here.
    virtual void SetUp();
    // Kills the installer when still running and resets the sandbox.
    virtual void TearDown();

    // Starts the installer with extra "NAME=value" environment entries and waits for a visible
    // top-level window with that caption. NULL (and a recorded failure) when the installer did
    // not start or the window did not appear within timeoutMs.
    HWND StartInstallerAndWaitFor(const std::string& caption,
                                  const std::vector<std::string>& extraEnvironment =
                                      std::vector<std::string>(),
                                  DWORD timeoutMs = 60000);

    // Types text over the welcome page's folder field and waits until the field shows it. False,
    // with a recorded failure, when it does not. Text with Korean characters, which Wine's edit
    // control cannot take key by key, is put in whole (SetControlText), as a paste would.
    bool TypeWelcomeFolder(HWND hWelcome, const std::string& text);

    // The welcome page's "Next  >>", after typing pszFolderText over its folder field unless it
    // is NULL: the driver page once it is visible and the welcome page hidden (the welcome page's
    // hand-off may still keep the installer busy for a moment). NULL, with a recorded failure,
    // when a step did not come about; NULL without one when hWelcome is NULL.
    HWND NextToDriverPage(HWND hWelcome, const char* pszFolderText = NULL);

    // The driver page's "Next  >>": the access page once it is visible and the driver page hidden,
    // which is before the driver installation behind it has ended (WaitUntilReady waits for
    // that). NULL, with a recorded failure, when it does not come within timeoutMs; NULL without
    // one when hDriver is NULL.
    HWND NextToAccessPage(HWND hDriver, DWORD timeoutMs = kInstallWaitMs);

    CInstallerProcess m_installer;
};

}  // namespace harness
