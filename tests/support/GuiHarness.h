// GUI test harness (library gui_harness): drives the real installer under Wine from the GoogleTest
// process, in the same sandboxed prefix, and looks at what it leaves in the registry and on disk.
// This comment is the index of the harness; its file side (HarnessFiles.h, included here) keeps
// its own. How the tests run, their sandboxes and the rules for waiting: tests/README.md.
//
// How to use:
//
//   #include "tests/support/GuiHarness.h"
//   using namespace harness;
//
//   class WelcomePageTest : public InstallerTest {};   // SetUp and TearDown reset the sandbox
//
//   TEST_F(WelcomePageTest, Something)
//   {
//       HWND hWelcome = StartAtWelcome();              // answering messages
//       ASSERT_TRUE(hWelcome != NULL);                 // each step recorded what went wrong
//       EXPECT_EQ(ControlText(hWelcome, kWelcomeFolder), "C:\\KAVRINTO");
//       HWND hDriver = WalkToDriverPage(hWelcome, "D:\\");   // typed, then "Next  >>"
//       ASSERT_TRUE(hDriver != NULL);
//       EXPECT_EQ(ControlText(hDriver, kDriverPath), "D:\\KAVRINTO\\Driver");
//       EXPECT_EQ(ReadSetting("FilePath").Text(), "D:\\KAVRINTO");
//   }
//
// Waiting (Wait.h). WaitUntil(condition, ms) polls every kPollMs (50 ms) and says whether the
// condition came true in time; WaitForClock waits for a time on the clock. kWaitMs (30 s) bounds
// a window or a value to appear, kExitWaitMs (60 s) a process to end, kInstallWaitMs (120 s) an
// installation step (the driver package, the main program), which keeps the page busy.
//
// Sandbox (Sandbox.h). ResetSandbox() ends every installer and driver-setup process that the
// harness started (also those left by an earlier run), deletes HKCU\Software\Velmora, the folders
// C:\KAVRINTO, C:\Driver, the scratch and working folders, the contents of the sandbox's D: drive
// and the desktop's KAVRINTO.LNK. Pass further paths to remove them too. kScratchFolder
// (C:\harness-scratch) is an empty folder for logs and fixtures, wiped by every reset.
// ReadSetting (a value of HKCU\Software\Velmora\KAVRINTO), DesktopFolder, DesktopShortcutPath.
//
// The installer (InstallerProcess.h). CInstallerProcess::Start copies the built installer
// ($KAVRINTO_INSTALLER) to C:\setup-under-test\ and starts it there with kWorkingFolder
// (C:\setup-cwd) as its current directory and extra "NAME=value" environment entries (for
// example "KAVRINTO_STANDIN_EXIT=auto", "KAVRINTO_STANDIN_LOG=C:\\harness-scratch\\standin.log");
// KAVRINTO_STANDIN_* entries of the test's own environment are never passed on. WaitForExit
// gives the exit code; Kill ends it; the destructor kills it when still running. Any other program
// a test starts is a CChildProcess (ChildProcess.h), the one owner of a started process: Start,
// WaitForExit, Terminate, and terminated by its destructor when it still runs.
//
// The fixture (InstallerTest.h). InstallerTest resets the sandbox in SetUp and TearDown, owns
// m_installer and offers StartInstallerAndWaitFor(caption, environment), and the one way through
// the chain that every test takes: StartAtWelcome, WalkToDriverPage (the welcome page's
// "Next  >>", a folder typed first if given, TypeWelcomeFolder), WalkToAccessPage (the driver
// page's), or StartAtDriverPage and ReachAccessPage in one call; each waits for its page as far
// as asked (EArrival: kVisible, kResponsive, kReady, kTakingRealKeys). ChainTest (ChainTest.h,
// namespace chain) goes on from the access page: the code, the two routes, "Exit". The captions
// of the pages and of the driver setup stand-in are kWelcomeCaption ... kStandInCaption.
//
// The driver setup stand-in's log (StandInLog.h): StandInEnvironment(exit) has the installer's
// stand-in log its starts to StandInLogPath(); ReadStandInStarts() gives each start's module
// path, current directory, time, command line, argument count and "complete" or "incomplete".
//
// The pages' controls (PageControls.h): kWelcomeNext, kWelcomeFolder, kDriverPath,
// kAccessCodeField, kAccessIdentify, kDeveloperDoneExit, ... one set of identifiers per page.
//
// Windows and controls (WindowDriver.h), all across processes:
//   FindTopWindow / WaitForVisibleWindow / WaitForWindowGone by exact caption (CP949 bytes for
//   Korean captions), WaitForOtherVisibleWindow (the one other window, found without its caption),
//   TopWindows / VisibleTopWindows of a process, Control(page, id), ControlText (WM_GETTEXT),
//   Caption, WindowText, Style / ExStyle, IsControlEnabled / IsControlVisible, WindowRect,
//   TitleBarPoint / FramePoint, ClassName, FindChildOfClass, ChildWindows, FocusedWindow,
//   EditSelection (EM_GETSEL); MakePlainWindow, a window of the test's own.
// Input, posted so that a blocking handler cannot block the test:
//   ClickButton (BM_CLICK), ClickWindow, TypeText / ReplaceText (WM_CHAR; single-byte text),
//   SetControlText (WM_SETTEXT, for Korean), PostKey (WM_KEYDOWN/WM_KEYUP to the focused control
//   or any window), PostCommand (WM_COMMAND IDOK / IDCANCEL / ...), RequestClose (WM_SYSCOMMAND
//   SC_CLOSE), PostCloseMessage (WM_CLOSE), PostAltF4, FocusControl (WM_NEXTDLGCTL, as Tab).
// Real input through the system's queue (SendInput):
//   RealClicks (quick left clicks in the middle of a window), RealClickSeries (clicks paced by
//   the clock), RealClickAt and RealDrag (at points of the screen: a title bar, a frame), RealKeys
//   (letters and digits), RealKey (one key, a modifier held: Tab, Shift+Tab, Space, Enter, Esc,
//   Alt+F4, arrows), RealKeyEvent (one press or release), RealKeyHeld (a key held down with its
//   auto-repeat), RealKeyPresses and RealKeysPaced (keys paced by the clock), WaitUntilForeground
//   (real keys reach the foreground window).
// The page's thread:
//   FlushPostedMessages(page) returns once everything posted to the page's thread before it has
//   been handled; FlushQueuedInput(page) does the same for real mouse and keyboard input, which a
//   thread takes after posted messages. IsResponsive(page) asks with WM_NULL and a short timeout
//   whether the thread handles messages; WaitUntilResponsive(page) waits until it does,
//   WaitUntilReady(page) also until it has painted, so back in its message loop after a long
//   step; WaitUntilTakesInput(page) until a page just handed over to takes clicks and keys.
// Tree views: TreeRoot / TreeFirstChild / TreeNextSibling / TreeSelection, ExpandTreeItem,
//   SelectTreeItem (sent; the tree answers at once).
//
// The folder browser (FolderBrowser.h): kFolderBrowserCaption, PickFolderInBrowser (walks its
// tree to a folder, as a user clicks), EndBrowsing (a pick and OK, or Cancel).
// Message boxes (MessageBox.h): WaitForMessageBoxOwnedBy(owner), ReadMessageBox (owner, caption,
// texts, buttons, whether it shows an icon). The installer's two warnings (SetupWarnings.h):
// FolderRefusalText (one text for each reason), NotInstalledText with its lines,
// ExpectWarningAndClose.
// The keys and close requests that no page acts on (KeysAndCloseRequests.h): the table
// kKeysAndCloseRequests and ExpectKeysAndCloseRequestsChangeNothing.
//
// The pages' keyboard interface (PageKeyboard.h): PrepareForRealKeys (WaitUntilTakesInput, and
// the page in the foreground), FocusedControlId, PressRealKey (a real key, and the page has taken
// it), TabTo, ExpectTabOrder (Tab and Shift+Tab round the tab stops), ExpectKeyActs (a key on a
// focused button is its click: the window it brings up, or the end of the run) and
// ExpectRealKeysChangeNothing (a table of keys that must leave the page as it was).
//
// A file held open by another process (HeldFile.h): CHeldFile, with the access and sharing a
// program using it would ask for; the test program needs KAVRINTO_HOLD_FILE in its environment.
// The framework without the calls of later Windows, inside the test process
// (WithoutLaterCalls.h, not included here): CWithoutLaterCalls.
// Parameterised cases are named by their row's pszName (harness::CaseName()) or by a length and
// its unit (harness::CountName("Bytes")): CaseNames.h, not included here.
#pragma once

#include "tests/support/FolderBrowser.h"
#include "tests/support/HeldFile.h"
#include "tests/support/HarnessFiles.h"
#include "tests/support/InstallerProcess.h"
#include "tests/support/InstallerTest.h"
#include "tests/support/MessageBox.h"
#include "tests/support/KeysAndCloseRequests.h"
#include "tests/support/PageControls.h"
#include "tests/support/PageKeyboard.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SetupWarnings.h"
#include "tests/support/StandInLog.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowDriver.h"
