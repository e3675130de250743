// The payload as the tests expect it on disk, and the files that this build put into the
// installer for it.
//
//   for (int i = 0; i < harness::kDriverPackageFileCount; ++i)
//   {
//       const harness::CPackageFile& file = harness::kDriverPackageFiles[i];
//       EXPECT_EQ(harness::FileSize(folder + "\\" + file.pszName), (long long)file.nSize);
//       EXPECT_TRUE(harness::FilesEqual(folder + "\\" + file.pszName,
//                                       harness::PayloadFilePath(file.pszName)));
//   }
//
// The build's payload folder (the stand-ins it made, or the folder given as KAVRINTO_PAYLOAD_DIR)
// is fixed when the build is configured. The names (in the letter case they are installed in) and
// exact sizes, in the order the installer writes them, are the build's one list of the payload,
// cmake/PayloadItems.cmake, which the payload table is generated from as well; the payload table
// test holds that list against the names and sizes the files must have.
#pragma once

#include <windows.h>

#include <string>

namespace harness {

// One installed file: its name and its exact size.
struct CPackageFile
{
    const char* pszName;
    DWORD nSize;
};

// The driver package (payload items 1 to 21), Setup.exe last.
const int kDriverPackageFileCount = 21;
extern const CPackageFile* const kDriverPackageFiles;  // kDriverPackageFileCount files
const int kDriverSetupFile = 20;
// The main program (payload item 22): "KAVRINTO.exe", 331,776 bytes.
extern const CPackageFile& kMainProgramFile;

// The Windows path ("\\?\unix\...") of the file that the build embedded under that name.
std::string PayloadFilePath(const std::string& name);

}  // namespace harness
