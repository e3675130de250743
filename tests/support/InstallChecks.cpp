#include "tests/support/InstallChecks.h"

#include <gtest/gtest.h>

#include "tests/support/HarnessFiles.h"

namespace harness {

namespace {

const char kShortcutDescription[] = "KAVRINTO";

}  // namespace

void ExpectMainProgramAt(const std::string& path)
{
    const long long nSize = kMainProgramFile.nSize;
    std::string payloadProgram = PayloadFilePath(kMainProgramFile.pszName);
    ASSERT_EQ(FileSize(payloadProgram), nSize) << payloadProgram;
    EXPECT_EQ(FileSize(path), nSize) << path;
    EXPECT_TRUE(FilesEqual(path, payloadProgram))
        << path << " does not hold the payload's main program byte for byte";
}

void ExpectShortcut(const std::string& linkPath, const std::string& programPath,
                    const std::string& linkTarget, const std::string& workingDir)
{
    SCOPED_TRACE("shortcut " + linkPath + " to " + programPath);
    ASSERT_TRUE(IsFile(linkPath)) << linkPath;

    CShellLinkView link = LoadShellLink(linkPath);
    ASSERT_EQ(link.hrLoad, S_OK) << "the shell's link object cannot load " << linkPath;
    EXPECT_EQ(link.strPath, linkTarget);
    EXPECT_EQ(link.strWorkingDir, workingDir);
    EXPECT_EQ(link.strDescription, kShortcutDescription);
    EXPECT_EQ(link.strIconPath, programPath);
    EXPECT_EQ(link.nIconIndex, 0);
    EXPECT_EQ(link.strArguments, "");
    EXPECT_EQ(link.nShowCommand, SW_SHOWNORMAL);
    EXPECT_EQ(link.wHotKey, 0);

    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(linkPath, &bytes));
    CLnkFile lnk;
    std::string error;
    ASSERT_TRUE(ParseLnkFile(bytes, &lnk, &error)) << linkPath << ": " << error;
    EXPECT_TRUE(lnk.dwLinkFlags & kLnkHasName);
    EXPECT_EQ(lnk.strName, kShortcutDescription);
    EXPECT_TRUE(lnk.dwLinkFlags & kLnkHasWorkingDir);
    EXPECT_EQ(lnk.strWorkingDir, workingDir);
    EXPECT_TRUE(lnk.dwLinkFlags & kLnkHasIconLocation);
    EXPECT_EQ(lnk.strIconLocation, programPath);
    EXPECT_EQ(lnk.nIconIndex, 0);
    EXPECT_FALSE(lnk.dwLinkFlags & kLnkHasArguments) << "arguments: \"" << lnk.strArguments << "\"";
    EXPECT_EQ(lnk.dwShowCommand, (DWORD)SW_SHOWNORMAL);
    EXPECT_EQ(lnk.wHotKey, 0);
    ASSERT_TRUE(lnk.dwLinkFlags & kLnkHasLinkInfo) << "the file names no target in a link info";
    EXPECT_TRUE(lnk.dwLinkInfoFlags & kLinkInfoVolumeIdAndLocalBasePath);
    EXPECT_EQ(lnk.strLocalBasePath, linkTarget);
    EXPECT_EQ(lnk.LinkInfoTarget(), linkTarget);
}

}  // namespace harness
