// A shortcut file read byte by byte by the test itself, without the shell: the Shell Link
// Binary File Format (header, target ID list, link info, string data, extra data blocks).
//
//   harness::CLnkFile lnk;
//   std::string error;
//   ASSERT_TRUE(harness::ParseLnkFile(harness::FileBytes(linkPath), &lnk, &error)) << error;
//   EXPECT_EQ(lnk.strWorkingDir, "C:\\KAVRINTO");
//
// Every structure is checked against the format and against the end of the bytes: the header's
// size, class ID and reserved fields, the ID list up to its terminal ID, the link info's sizes
// and offsets, each string's length, the extra data blocks up to the terminal block, and no
// bytes after it.
//
// Strings come back in the ANSI code page, whether the file stores them as UTF-16 or narrow.
// Wine's link object counts a terminating NUL into the length of each string it writes; the
// format's own writers do not. One such NUL at the end of a string is dropped, so both read the
// same. The link info holds the target as the link object keeps it (see ShellLink.h: a doubled
// backslash folded into one).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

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

}  // namespace harness
