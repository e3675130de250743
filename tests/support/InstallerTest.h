// GoogleTest fixture for tests that drive the installer: a clean sandbox before and after every
// test, one installer process that is never left running, the page captions, and the one way
// through the chain of pages from the start to the access page, for every test.
//
//   class DriverPageTest : public harness::InstallerTest {};
//   TEST_F(DriverPageTest, ...)
//   {
//       HWND hWelcome = StartAtWelcome();                         // answering messages
//       HWND hDriver = WalkToDriverPage(hWelcome, "D:\\Tools");   // NULL stays NULL
//       HWND hAccess = WalkToAccessPage(hDriver);                 // its installation ended
//       ASSERT_TRUE(hAccess != NULL);                 // each step recorded what went wrong
//       ...                                           // m_installer is the running installer
//   }
//
// Or in one call: StartAtDriverPage("D:\\Tools"), ReachAccessPage(). Each step says how far it
// waits for the page it comes to (EArrival): a test of the driver installation takes the access
// page as soon as it is on screen (kVisible), a test of the real keyboard once it takes keys
// (kTakingRealKeys).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/InstallerProcess.h"
#include "tests/support/StandInLog.h"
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
public:
    // How far a step of the walk waits for the page it comes to.
    enum EArrival
    {
        kVisible,         // on screen, the page before it hidden
        kResponsive,      // and answering messages
        kReady,           // and painted: back in its message loop after a long step
        kTakingRealKeys,  // and in the foreground, past the time in which it discards input
    };

protected:
    // Resets the sandbox; a test whose sandbox cannot be cleaned fails here.
    virtual void SetUp();
    // Kills the installer when still running and resets the sandbox.
    virtual void TearDown();

    // Starts the installer with extra "NAME=value" environment entries and waits for a visible
    // top-level window with that caption. NULL (and a recorded failure) when the installer did
    // not start or the window did not appear within timeoutMs.
    HWND StartInstallerAndWaitFor(
        const std::string& caption,
        const std::vector<std::string>& extraEnvironment = std::vector<std::string>(),
        DWORD timeoutMs = 60000);

    // Types text over the welcome page's folder field and waits until the field shows it. False,
    // with a recorded failure, when it does not. Text with Korean characters, which Wine's edit
    // control cannot take key by key, is put in whole (SetControlText), as a paste would.
    bool TypeWelcomeFolder(HWND hWelcome, const std::string& text);

    // Starts the installer with extra "NAME=value" environment entries (by default the driver
    // setup stand-in ends at once and logs its starts) and returns the welcome page.
    HWND StartAtWelcome(
        const std::vector<std::string>& extraEnvironment = StandInEnvironment("auto"),
        EArrival arrival = kResponsive);

    // The welcome page's "Next  >>", after typing pszFolderText over its folder field unless it
    // is NULL: the driver page, the welcome page hidden (the welcome page's hand-off may still
    // keep the installer busy for a moment).
    HWND WalkToDriverPage(HWND hWelcome, const char* pszFolderText = NULL,
                          EArrival arrival = kResponsive);

    // The driver page's "Next  >>": the access page, which is on screen before the driver
    // installation behind it has ended (kVisible) and ready once it has (kReady), within
    // timeoutMs.
    HWND WalkToAccessPage(HWND hDriver, EArrival arrival = kReady,
                          DWORD timeoutMs = kInstallWaitMs);

    // StartAtWelcome and WalkToDriverPage; the welcome page goes to *phWelcome when asked for.
    HWND StartAtDriverPage(
        const char* pszFolderText = NULL,
        const std::vector<std::string>& extraEnvironment = StandInEnvironment("auto"),
        EArrival arrival = kResponsive, HWND* phWelcome = NULL);

    // StartAtWelcome, WalkToDriverPage and WalkToAccessPage, the driver setup stand-in ending at
    // once.
    HWND ReachAccessPage(const char* pszFolderText = NULL, EArrival arrival = kReady);

    // Every step returns NULL, with a recorded failure, when its page did not come as asked;
    // NULL without one when the page it starts from is NULL.

    CInstallerProcess m_installer;
};

}  // namespace harness
