// Fixture for tests that walk the installer's chain to the access page (InstallerTest's walk)
// and beyond: typing the code, choosing an installation on the access page, and the facts every
// page shares.
//
//   class AccessPageTest : public ChainTest {};
//   TEST_F(AccessPageTest, ...)
//   {
//       HWND hAccess = ReachAccessPage();            // welcome, driver, access: visible, idle
//       ASSERT_TRUE(hAccess != NULL);
//       ASSERT_TRUE(TypeCode(hAccess, AccessCode()));
//       HWND hDone = Choose(hAccess, DeveloperRoute());
//       ...
//       ExpectExitEndsRun(hDone, DeveloperRoute().nExitButton);
//   }
//
// ReachAccessPage runs the driver setup stand-in with KAVRINTO_STANDIN_EXIT=auto, so the driver
// installation ends without a user, and logs its starts (ReadStandInStarts). Every wait is
// bounded; a page that does not come fails the test.
#pragma once

#include <string>

#include "tests/support/GuiHarness.h"

namespace chain {

extern const char kDefaultFolder[];       // "C:\\KAVRINTO"
extern const char kDefaultProgramPath[];  // "C:\\KAVRINTO\\KAVRINTO.exe"
extern const char kModeValue[];           // "USB Downloader"
extern const char kCompleteTitle[];       // "KAVRINTO Install Complete"

// The developer access code of this build.
std::string AccessCode();

// One of the access page's two ways on: the button, the mode it stores and the completion page
// it leads to.
struct CRoute
{
    const char* pszName;
    int nButton;             // on the access page
    int nOtherButton;        // the access page's other forward button, disabled by this one
    const char* pszMode;     // "USB Downloader" afterwards
    const char* pszCaption;  // of the completion page
    int nMessageField;
    const char* pszMessage;
    int nExitButton;
};
const CRoute& DeveloperRoute();
const CRoute& ServiceRoute();

class ChainTest : public harness::InstallerTest
{
protected:
    // Types text over the code field, once the page takes input, and waits until every
    // character has been handled.
    bool TypeCode(HWND hAccess, const std::string& text);
    // Tabs to the code field and types text there with the real keyboard. False, with a recorded
    // failure, when the field does not show it then.
    bool TypeCodeByKeys(HWND hAccess, const std::string& text);
    // Presses the route's button on the access page and waits for its completion page, visible
    // and handling messages; NULL (and a recorded failure) when it does not come.
    HWND Choose(HWND hAccess, const CRoute& route);

    // Presses "Exit" and expects the process to end with code 0.
    void ExpectExitEndsRun(HWND hPage, int nExitButton);
};

}  // namespace chain
