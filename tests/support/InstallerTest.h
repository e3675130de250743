// GoogleTest fixture for tests that drive the installer: a clean sandbox before and after every
// test, one installer process that is never left running, and the page captions.
//
//   class DriverPageTest : public harness::InstallerTest {};
//   TEST_F(DriverPageTest, ...)
//   {
//       HWND hWelcome = StartInstallerAndWaitFor(harness::kWelcomeCaption);
//       ASSERT_TRUE(hWelcome != NULL);
//       ...                                        // m_installer is the running installer
//   }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/InstallerProcess.h"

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

    CInstallerProcess m_installer;
};

}  // namespace harness
