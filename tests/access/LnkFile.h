// A shortcut file read byte by byte by the test itself, without the shell: the Shell Link
// Binary File Format (header, target ID list, link info, string data, extra data blocks).
//
//   std::string bytes;
//   harness::ReadFileBytes(harness::DesktopShortcutPath(), &bytes);
//   CLnkFile lnk;
//   std::string error;
//   ASSERT_TRUE(ParseLnkFile(bytes, &lnk, &error)) << error;
//   EXPECT_EQ(lnk.strWorkingDir, "C:\\KAVRINTO");
//
// Strings come back in the ANSI code page, whether the file stores them as UTF-16 or narrow, and
// without a terminating NUL that the writer may have counted into the string.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// LinkFlags bits.
const DWORD kLnkHasLinkTargetIdList = 0x00000001;
const DWORD kLnkHasLinkInfo = 0x00000002;
const DWORD kLnkHasName = 0x00000004;
const DWORD kLnkHasRelativePath = 0x00000008;
const DWORD kLnkHasWorkingDir = 0x00000010;
const DWORD kLnkHasArguments = 0x00000020;
const DWORD kLnkHasIconLocation = 0x00000040;
const DWORD kLnkIsUnicode = 0x00000080;

// LinkInfoFlags bit: the link info holds a volume ID and a local base path.
const DWORD kLinkInfoVolumeIdAndLocalBasePath = 0x00000001;

struct CLnkFile
{
    // Header
    DWORD dwLinkFlags;
    DWORD dwFileAttributes;
    DWORD dwFileSize;
    int nIconIndex;
    DWORD dwShowCommand;
    WORD wHotKey;

    // Link target ID list: the number of item IDs before the terminal one.
    size_t nIdListItems;

    // Link info
    DWORD dwLinkInfoFlags;
    std::string strLocalBasePath;
    std::string strCommonPathSuffix;

    // String data, each present only when its flag is set
    std::string strName;
    std::string strRelativePath;
    std::string strWorkingDir;
    std::string strArguments;
    std::string strIconLocation;

    // Signatures of the extra data blocks, in file order
    std::vector<DWORD> extraBlockSignatures;

    // The target as the link info gives it: local base path followed by the common path suffix.
    std::string LinkInfoTarget() const { return strLocalBasePath + strCommonPathSuffix; }
};

// Parses the whole file; false with a reason when any structure is malformed or runs past the
// end of the bytes, or bytes are left over after the terminal extra block.
bool ParseLnkFile(const std::string& bytes, CLnkFile* pLnk, std::string* pError);
