// The harness's file side (library harness_files): what a test needs to make and read files in
// the sandboxed prefix. No window, process or registry code: the engine's tests link it alone;
// the GUI harness (GuiHarness.h) links it and includes this header.
//
// How to use:
//
//   #include "tests/support/HarnessFiles.h"
//   using namespace harness;
//
//   ASSERT_TRUE(MakeFolders("D:\\Tools"));
//   ASSERT_TRUE(WriteFileBytes("D:\\Tools\\KAVRINTO.exe", std::string(400000, '\xA5')));
//   EXPECT_EQ(FileSize("D:\\Tools\\KAVRINTO.exe"), 400000);
//   EXPECT_TRUE(RemovePath("D:\\Tools"));
//
// Files and folders (Files.h): PathExists, IsFile, IsFolder, FileSize; ReadFileBytes, FileBytes
// (a recorded failure when unreadable), WriteFileBytes (creates or replaces), FilesEqual;
// MakeFolders (with missing parents), RemovePath (a file or a whole folder, read-only files
// included), FolderEntries (sorted names); UnixPathToWindows ("\\?\unix\..." for a host path),
// GetEnv. Bytes are std::string.
#pragma once

#include "tests/support/Files.h"
