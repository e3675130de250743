// Files and folders of the sandboxed prefix as the tests make and read them: bytes in and out,
// folders made and removed, and the host's files reached by their Unix paths.
//
//   ASSERT_TRUE(harness::MakeFolders("D:\\Tools\\Driver"));
//   ASSERT_TRUE(harness::WriteFileBytes("D:\\Tools\\Driver\\old.inf", "; an older script\r\n"));
//   EXPECT_EQ(harness::FileBytes("D:\\Tools\\Driver\\old.inf"), "; an older script\r\n");
//   EXPECT_TRUE(harness::RemovePath("D:\\Tools"));
//
// Bytes travel as std::string (size() is the byte count, NUL bytes included).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

bool PathExists(const std::string& path);
// True when path is a file (not a folder).
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
// Size in bytes of a file; -1 when it does not exist or is a folder.
long long FileSize(const std::string& path);

bool ReadFileBytes(const std::string& path, std::string* pBytes);
// The file's bytes; a recorded test failure naming the path, and no bytes, when it cannot be
// read.
std::string FileBytes(const std::string& path);
// Creates or replaces a file with exactly these bytes.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// True when both files exist and hold the same bytes.
bool FilesEqual(const std::string& pathA, const std::string& pathB);

// Creates a folder and any missing parents.
bool MakeFolders(const std::string& path);
// Deletes a file, or a folder with everything in it, read-only files included. True when
// nothing is left at path.
bool RemovePath(const std::string& path);
// The names of the entries of a folder, sorted, without "." and "..".
std::vector<std::string> FolderEntries(const std::string& folder);

// "\\\\?\\unix\\a\\b" for the Unix path "/a/b": how Windows code reaches the host's files.
std::string UnixPathToWindows(const std::string& unixPath);
// An environment variable of the test process; empty when unset.
std::string GetEnv(const char* pszName);

}  // namespace harness
