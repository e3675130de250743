// The control identifiers of the installer's pages, as the tests find the controls: written out
// here on their own, so that a control that moved to another identifier shows.
//
//   HWND hField = harness::Control(hWelcome, harness::kWelcomeFolder);
//   harness::ClickButton(hAccess, harness::kAccessIdentify);
#pragma once

namespace harness {

// Welcome page ("KAVRINTO Setup - Welcome!!")
const int kWelcomeExit = 1001;
const int kWelcomeNext = 1002;
const int kWelcomeInfo = 1003;
const int kWelcomeFolder = 1013;
const int kWelcomeBrowse = 1014;

// Driver page ("KAVRINTO - Driver Setup")
const int kDriverNext = 1002;
const int kDriverExit = 1003;
const int kDriverPath = 1013;
const int kDriverLabel = 1016;

// Access page ("KAVRINTO - Password")
const int kAccessCodeField = 1003;
const int kAccessIdentify = 1004;
const int kAccessNext = 1005;
const int kAccessExit = 1006;

// Developer completion page ("KAVRINTO Success !!!")
const int kDeveloperDoneExit = 1003;
const int kDeveloperDoneMessage = 1010;

// Service-centre completion page ("KAVRINTO - Setup success!!")
const int kServiceDoneMessage = 1003;
const int kServiceDoneExit = 1011;

}  // namespace harness
