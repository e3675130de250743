// What the driver page's tests share: the driver package as it must stand on disk and the driver
// setup stand-in's window. The package's files and sizes, the stand-in's log and the walk to the
// driver page are the harness's (harness::kDriverPackageFiles, StandInLog.h, InstallerTest.h).
//
//   class DriverInstallTest : public harness::InstallerTest {};
//   TEST_F(DriverInstallTest, ...)
//   {
//       HWND hDriver = StartAtDriverPage("D:\\Flash Tool", StandInEnvironment("auto"));
//       ASSERT_TRUE(hDriver != NULL);
//       ASSERT_TRUE(ClickButton(hDriver, kDriverNext));
//       HWND hAccess = WaitForVisibleWindow(m_installer.Id(), harness::kAccessCaption);
//       ... ReadStandInStarts(), ExpectDriverPackageIn("D:\\Flash Tool\\Driver") ...
//   }
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/GuiHarness.h"

namespace driver_test {

// A visible top-level window of any process captioned "USB Driver Setup"; NULL when none.
HWND FindStandInWindow();
HWND WaitForStandInWindow(DWORD timeoutMs = harness::kWaitMs);

ULONGLONG SystemTimeNow();
// A file's last-write time as a FILETIME value; 0 when it cannot be read.
ULONGLONG LastWriteTime(const std::string& path);
// File i of the driver package (harness::kDriverPackageFiles) as the build put it into the
// installer: the bytes of the file in the build's payload folder.
std::string PayloadBytes(int i);
bool EqualNoCase(const std::string& a, const std::string& b);

// Every file of the package in folder with its exact size and bytes, written in table order
// (last-write times never decreasing) with Setup.exe last.
void ExpectDriverPackageIn(const std::string& folder);

}  // namespace driver_test
