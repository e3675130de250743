// The harness's file side (library harness_files): what a test needs to make and read files and
// registry values in the sandboxed prefix, to find the files that this build put into the
// installer, and to read a saved shortcut back. No window or process code: the engine's tests
// link it alone; the GUI harness (GuiHarness.h) links it and includes this header.
//
// How to use:
//
//   #include "tests/support/HarnessFiles.h"
//   using namespace harness;
//
//   ASSERT_TRUE(MakeFolders("D:\\Tools"));
//   ASSERT_TRUE(WriteFileBytes("D:\\Tools\\old.inf", "; an older script\r\n"));
//   EXPECT_EQ(FileBytes("D:\\Tools\\old.inf"), "; an older script\r\n");
//   EXPECT_TRUE(RemovePath("D:\\Tools"));
//   EXPECT_TRUE(FilesEqual("C:\\KAVRINTO\\KAVRINTO.exe",
//                          PayloadFilePath(kMainProgramFile.pszName)));
//
//   CShellLinkView link = LoadShellLink("D:\\Desktop\\KAVRINTO.LNK");
//   ASSERT_EQ(link.hrLoad, S_OK);
//   CLnkFile lnk;
//   std::string error;
//   ASSERT_TRUE(ParseLnkFile(FileBytes("D:\\Desktop\\KAVRINTO.LNK"), &lnk, &error)) << error;
//
// Files and folders (Files.h): PathExists, IsFile, IsFolder, FileSize; ReadFileBytes, FileBytes
// (a recorded failure when unreadable), WriteFileBytes (creates or replaces), FilesEqual;
// MakeFolders (with missing parents), RemovePath (a file or a whole folder, read-only files
// included), FolderEntries (sorted names); UnixPathToWindows ("\\?\unix\..." for a host path),
// GetEnv. Bytes are std::string.
//
// The registry (Registry.h): ReadRegValue (type and raw bytes), WriteRegValue, DeleteRegValue,
// RegKeyExists, RegValueCount, DeleteRegistryTree, StoredKeyName (letter case as stored),
// StoredText (a REG_SZ's bytes: text and terminator); CRegistryKeySnapshot and
// CRegistryValueSnapshot put a key or a value back as it was when they are destroyed.
//
// The payload (BuildPayload.h): kDriverPackageFiles (the 21 files of the driver package with
// their installed names and exact sizes, in the order they are written, Setup.exe last as
// kDriverSetupFile), kMainProgramFile, both from the build's list of the payload
// (cmake/PayloadItems.cmake), and PayloadFilePath(name): the file that this build embedded, in
// the build's payload folder.
//
// Korean paths of an exact byte length (KoreanPaths.h): KoreanPathOfBytes("D:\\", 259), for the
// length limits, which count bytes of code page 949.
//
// Shortcuts, read two independent ways:
//   LoadShellLink (ShellLink.h) through the shell's link object: path, working directory,
//   description, arguments, icon, show command, hot key, and on request Resolve's result;
//   SaveShellLink writes a fixture shortcut. ParseLnkFile (LnkFile.h) parses the file's bytes
//   with every structure checked: header, ID list, link info (LinkInfoTarget), string data,
//   extra data blocks.
// The driver setup stand-in's log (StandInLog.h): ReadStandInLog, one CStandInStart per start.
// Wine's trace of the programs a test starts (WineTrace.h): WineTracePath, TracedLinesAfter.
//
// The installation's two results checked one way everywhere (InstallChecks.h): ExpectMainProgramAt
// (the program byte for byte) and ExpectShortcut (a shortcut through both readers).
// Two things Wine does that both readers account for: its link object counts a terminating NUL
// into each string length it writes (ParseLnkFile drops one such NUL), and it keeps the target
// as a full path, so GetPath and the link info give a doubled backslash folded into one
// (LinkTargetOf gives that form of a path).
#pragma once

#include "tests/support/BuildPayload.h"
#include "tests/support/Files.h"
#include "tests/support/InstallChecks.h"
#include "tests/support/KoreanPaths.h"
#include "tests/support/LnkFile.h"
#include "tests/support/Registry.h"
#include "tests/support/ShellLink.h"
#include "tests/support/StandInLog.h"
#include "tests/support/WineTrace.h"
