// WritePayloadFile and WritePayloadToPath against real files of the sandbox: every item byte for
// byte, replacing, refusing, and the folder text taken as it stands.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/PayloadWriter.h"
#include "payload/PayloadTable.h"
#include "tests/payload/PayloadFiles.h"
#include "tests/support/CaseNames.h"
#include "tests/support/HeldFile.h"
#include "tests/support/HarnessFiles.h"

namespace {

const char kRoot[] = "C:\\payload-writer-test";

const PayloadItem& ItemNamed(const char* pszBaseName, const char* pszExtension)
{
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        if (strcmp(g_payloadTable[i].pszBaseName, pszBaseName) == 0 &&
            strcmp(g_payloadTable[i].pszExtension, pszExtension) == 0)
            return g_payloadTable[i];
    }
    ADD_FAILURE() << "no item " << pszBaseName << "." << pszExtension;
    return g_payloadTable[0];
}

class PayloadWriterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness::RemovePath(kRoot));
        ASSERT_TRUE(harness::MakeFolders(kRoot));
    }
    void TearDown() override { EXPECT_TRUE(harness::RemovePath(kRoot)); }

    static std::string PathIn(const std::string& folder, const PayloadItem& item)
    {
        return folder + "\\" + ItemFileName(item);
    }
};

TEST_F(PayloadWriterTest, WritesEveryItemByteForByte)
{
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        const PayloadItem& item = g_payloadTable[i];
        SCOPED_TRACE(ItemFileName(item));
        ASSERT_TRUE(WritePayloadFile(kRoot, item));
        std::string written = harness::FileBytes(PathIn(kRoot, item));
        std::string source = harness::FileBytes(SourceFilePath(item));
        EXPECT_EQ(written.size(), (size_t)item.nLength);
        EXPECT_EQ(written.size(), source.size());
        EXPECT_TRUE(written == source);
    }
    // 22 items, 22 files: vlm_bus.sys and vlm_bus.inf are two of them.
    EXPECT_EQ(harness::FolderEntries(kRoot).size(), (size_t)kPayloadItemCount);
}

TEST_F(PayloadWriterTest, ItemsOneAndTenGiveTwoFiles)
{
    ASSERT_TRUE(WritePayloadFile(kRoot, g_payloadTable[0]));
    ASSERT_TRUE(WritePayloadFile(kRoot, g_payloadTable[9]));
    std::vector<std::string> names = harness::FolderEntries(kRoot);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(harness::FileSize(std::string(kRoot) + "\\vlm_bus.sys"), 51072);
    EXPECT_EQ(harness::FileSize(std::string(kRoot) + "\\vlm_bus.inf"), 7029);
    EXPECT_TRUE(harness::FileBytes(std::string(kRoot) + "\\vlm_bus.sys") ==
                ItemBytes(g_payloadTable[0]));
    EXPECT_TRUE(harness::FileBytes(std::string(kRoot) + "\\vlm_bus.inf") ==
                ItemBytes(g_payloadTable[9]));
}

TEST_F(PayloadWriterTest, ReplacesALongerFileWithNoTailLeft)
{
    const PayloadItem* items[] = {&ItemNamed("vlm_cr", "sys"), &ItemNamed("vlm_mdmw", "inf"),
                                  &ItemNamed("KAVRINTO", "exe")};
    for (size_t i = 0; i < sizeof(items) / sizeof(items[0]); ++i)
    {
        const PayloadItem& item = *items[i];
        SCOPED_TRACE(ItemFileName(item));
        std::string path = PathIn(kRoot, item);
        ASSERT_TRUE(harness::WriteFileBytes(path, std::string(item.nLength + 4096, '\xA5')));
        ASSERT_TRUE(WritePayloadFile(kRoot, item));
        EXPECT_EQ(harness::FileSize(path), (long long)item.nLength);
        EXPECT_TRUE(harness::FileBytes(path) == ItemBytes(item));
    }
}

TEST_F(PayloadWriterTest, AMissingFolderGivesFalseAndCreatesNothing)
{
    std::string missing = std::string(kRoot) + "\\missing\\Driver";
    EXPECT_FALSE(WritePayloadFile(missing.c_str(), g_payloadTable[0]));
    EXPECT_FALSE(
        WritePayloadToPath((missing + "\\KAVRINTO.exe").c_str(), g_payloadTable[kMainProgramItem]));
    EXPECT_FALSE(harness::PathExists(std::string(kRoot) + "\\missing"));
    EXPECT_TRUE(harness::FolderEntries(kRoot).empty());
}

TEST_F(PayloadWriterTest, AFolderWithATrailingBackslashGivesTwoInARow)
{
    const PayloadItem& item = g_payloadTable[0];
    // Win32 folds "C:\dir\\vlm_bus.sys" into one separator: the file lands in the folder.
    std::string withBackslash = std::string(kRoot) + "\\";
    EXPECT_TRUE(WritePayloadFile(withBackslash.c_str(), item));
    EXPECT_TRUE(harness::FileBytes(PathIn(kRoot, item)) == ItemBytes(item));

    // A "\\?\" path is taken literally, so the doubled backslash shows: the empty name
    // component is refused, while the same folder without the backslash is accepted.
    ASSERT_TRUE(harness::RemovePath(PathIn(kRoot, item)));
    std::string literal = std::string("\\\\?\\") + kRoot;
    EXPECT_FALSE(WritePayloadFile((literal + "\\").c_str(), item));
    EXPECT_TRUE(harness::FolderEntries(kRoot).empty());
    EXPECT_TRUE(WritePayloadFile(literal.c_str(), item));
    EXPECT_TRUE(harness::FileBytes(PathIn(kRoot, item)) == ItemBytes(item));
}

TEST_F(PayloadWriterTest, AReadOnlyFileGivesFalseAndStaysAsItWas)
{
    const PayloadItem& item = ItemNamed("Setup", "exe");
    std::string path = PathIn(kRoot, item);
    const std::string old = "an earlier Setup.exe";
    ASSERT_TRUE(harness::WriteFileBytes(path, old));
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_FALSE(WritePayloadFile(kRoot, item));
    EXPECT_EQ(harness::FileBytes(path), old);
    EXPECT_NE(::GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(PayloadWriterTest, AFileHeldOpenWithoutWriteSharingGivesFalseAndStaysAsItWas)
{
    const PayloadItem& item = ItemNamed("vlm_mdm", "sys");
    std::string path = PathIn(kRoot, item);
    const std::string old = "a driver that another program is reading";
    ASSERT_TRUE(harness::WriteFileBytes(path, old));
    {
        harness::CHeldFile held;
        ASSERT_TRUE(held.Hold(path));
        EXPECT_FALSE(WritePayloadFile(kRoot, item));
        EXPECT_EQ(harness::FileBytes(path), old);
    }
    EXPECT_EQ(harness::FileBytes(path), old);
    // Once the other program has let go, the item is written.
    EXPECT_TRUE(WritePayloadFile(kRoot, item));
    EXPECT_TRUE(harness::FileBytes(path) == ItemBytes(item));
}

TEST_F(PayloadWriterTest, SetupScriptsKeepCrLfAndHaveNoNul)
{
    int nScripts = 0;
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        const PayloadItem& item = g_payloadTable[i];
        if (strcmp(item.pszExtension, "inf") != 0)
            continue;
        ++nScripts;
        SCOPED_TRACE(ItemFileName(item));
        ASSERT_TRUE(WritePayloadFile(kRoot, item));
        std::string text = harness::FileBytes(PathIn(kRoot, item));
        ASSERT_EQ(text.size(), (size_t)item.nLength);
        EXPECT_EQ(text.find('\0'), std::string::npos);
        EXPECT_NE(text.find("\r\n"), std::string::npos);
        for (size_t at = 0; at < text.size(); ++at)
        {
            if (text[at] == '\n')
            {
                ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "bare LF at byte " << at;
            }
            if (text[at] == '\r')
            {
                ASSERT_TRUE(at + 1 < text.size() && text[at + 1] == '\n')
                    << "bare CR at byte " << at;
            }
        }
    }
    EXPECT_EQ(nScripts, 7);
}

}  // namespace

namespace {

// The writes as on Windows 9x, where MoveFileExA is not implemented: the renames are counted
// from 0; the one numbered s_nFailingRename, and s_nAlsoFailingRename, fail; after the one
// numbered s_nHoldAsideAfter the earlier file's aside name is held open, as another program
// might open it, so that deleting it fails. s_bWriteFails makes the write step fail.
int s_nRenames;
int s_nFailingRename;
int s_nAlsoFailingRename;
int s_nHoldAsideAfter;
std::string s_aside;
HANDLE s_hAside = INVALID_HANDLE_VALUE;
bool s_bWriteFails;

BOOL WINAPI ReplaceNotImplemented(LPCSTR, LPCSTR, DWORD)
{
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

BOOL WINAPI CountedRename(LPCSTR pszExisting, LPCSTR pszNew)
{
    const int nRename = s_nRenames++;
    if (nRename == s_nFailingRename || nRename == s_nAlsoFailingRename)
    {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    BOOL bRenamed = ::MoveFileA(pszExisting, pszNew);
    if (nRename == s_nHoldAsideAfter)
        s_hAside = ::CreateFileA(s_aside.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                                 OPEN_EXISTING, 0, NULL);
    return bRenamed;
}

BOOL WINAPI WriteThatMayFail(HANDLE hFile, LPCVOID pBuffer, DWORD nToWrite, LPDWORD pnWritten,
                             LPOVERLAPPED pOverlapped)
{
    if (!s_bWriteFails)
        return ::WriteFile(hFile, pBuffer, nToWrite, pnWritten, pOverlapped);
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

enum EStanding
{
    kNothing,
    kEarlierFile,
    kWholeItem
};

struct CRenameCase
{
    const char* pszName;
    bool bEarlierFile;       // a file stands under the item's name before the write
    int nFailingRename;      // -1: none
    int nAlsoFailingRename;  // -1: none
    int nHoldAsideAfter;     // -1: never
    bool bWritten;           // what the write reports
    EStanding eAfterWrite;   // what stands under the item's name afterwards
    bool bAsideLeft;         // the earlier file is left under its aside name
    EStanding eAfterNext;    // ... after the next write of the item, whose write step fails
};

// Renames 0, 1 and 2: the earlier file steps aside, the new one takes its name, the earlier one
// is put back; with no earlier file, rename 0 puts the new one in place.
const CRenameCase kRenameCases[] = {
    {"NoEarlierFile", false, -1, -1, -1, true, kWholeItem, false, kWholeItem},
    {"NoEarlierFileAndTheRenameFails", false, 0, -1, -1, false, kNothing, false, kNothing},
    {"EarlierFile", true, -1, -1, -1, true, kWholeItem, false, kWholeItem},
    {"SteppingAsideFails", true, 0, -1, -1, false, kEarlierFile, false, kEarlierFile},
    {"TakingTheNameFails", true, 1, -1, -1, false, kEarlierFile, false, kEarlierFile},
    // The earlier file waits under its aside name; the next write puts it back first.
    {"TakingTheNameAndPuttingBackFail", true, 1, 2, -1, false, kNothing, true, kEarlierFile},
    // Replaced; the earlier file's deletion, left over, is the next write's.
    {"DeletingTheEarlierFileFails", true, -1, -1, 1, true, kWholeItem, true, kWholeItem},
};

class ReplaceByRenamesTest : public PayloadWriterTest,
                             public ::testing::WithParamInterface<CRenameCase>
{
protected:
    void SetUp() override
    {
        PayloadWriterTest::SetUp();
        s_aside = std::string(kRoot) + "\\" + (const char*)SetAsideFileName(Item());
        s_nRenames = 0;
        s_nFailingRename = GetParam().nFailingRename;
        s_nAlsoFailingRename = GetParam().nAlsoFailingRename;
        s_nHoldAsideAfter = GetParam().nHoldAsideAfter;
        s_bWriteFails = false;
        g_pfnPayloadReplaceStep = ReplaceNotImplemented;
        g_pfnPayloadRenameStep = CountedRename;
        g_pfnPayloadWriteStep = WriteThatMayFail;
    }
    void TearDown() override
    {
        LetGoOfAside();
        g_pfnPayloadReplaceStep = ::MoveFileExA;
        g_pfnPayloadRenameStep = ::MoveFileA;
        g_pfnPayloadWriteStep = ::WriteFile;
        PayloadWriterTest::TearDown();
    }
    static void LetGoOfAside()
    {
        if (s_hAside != INVALID_HANDLE_VALUE)
            ::CloseHandle(s_hAside);
        s_hAside = INVALID_HANDLE_VALUE;
    }

    static const PayloadItem& Item() { return ItemNamed("vlm_mdm", "sys"); }
    static std::string Path() { return PathIn(kRoot, Item()); }
    static std::string Earlier() { return "an earlier vlm_mdm.sys"; }

    // The folder holds what eStanding says under the item's name, the earlier file under its
    // aside name when bAside, and nothing else.
    static void ExpectFolder(EStanding eStanding, bool bAside)
    {
        std::vector<std::string> expected;
        if (eStanding != kNothing)
        {
            expected.push_back(ItemFileName(Item()));
            EXPECT_TRUE(harness::FileBytes(Path()) ==
                        (eStanding == kWholeItem ? ItemBytes(Item()) : Earlier()))
                << "vlm_mdm.sys does not hold "
                << (eStanding == kWholeItem ? "the item" : "the earlier file");
        }
        if (bAside)
        {
            expected.push_back((const char*)SetAsideFileName(Item()));
            EXPECT_EQ(harness::FileBytes(s_aside), Earlier());
        }
        std::vector<std::string> entries = harness::FolderEntries(kRoot);
        std::sort(expected.begin(), expected.end());
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, expected);
    }
};

TEST_P(ReplaceByRenamesTest, LeavesTheEarlierFileUnderItsNameOrReportsTheItemNotWritten)
{
    if (GetParam().bEarlierFile)
    {
        ASSERT_TRUE(harness::WriteFileBytes(Path(), Earlier()));
    }
    EXPECT_EQ(WritePayloadFile(kRoot, Item()) != FALSE, GetParam().bWritten);
    LetGoOfAside();
    ExpectFolder(GetParam().eAfterWrite, GetParam().bAsideLeft);

    SCOPED_TRACE("the next write, whose write step fails");
    s_nFailingRename = s_nAlsoFailingRename = s_nHoldAsideAfter = -1;
    s_bWriteFails = true;
    EXPECT_FALSE(WritePayloadFile(kRoot, Item()));
    ExpectFolder(GetParam().eAfterNext, false);

    SCOPED_TRACE("a write that goes through");
    s_bWriteFails = false;
    EXPECT_TRUE(WritePayloadFile(kRoot, Item()));
    ExpectFolder(kWholeItem, false);
}

INSTANTIATE_TEST_SUITE_P(NineXSteps, ReplaceByRenamesTest, ::testing::ValuesIn(kRenameCases),
                         harness::CaseName());

// A leftover under one of the item's names that another process holds open (sharing
// everything) stays as it is while it is held, and so does the earlier file.
struct CHeldLeftoverCase
{
    const char* pszName;
    bool bSetAside;     // the leftover is under the aside name (Windows 9x's renames)
    bool bEarlierFile;  // a file of the user's stands under the item's name
    bool bWrittenWhileHeld;
    bool bWrittenOnceLetGo;
    bool bLeftoverStaysOnceLetGo;
};

const CHeldLeftoverCase kHeldLeftoverCases[] = {
    // The temporary name cannot be made while the leftover holds it.
    {"TemporaryFile", false, true, false, true, false},
    // The earlier file cannot step aside; once let go, the leftover still cannot be told to be
    // either the earlier file or a replaced one: both stay, and the item is not written.
    {"SetAsideFileBesideAFile", true, true, false, false, true},
    // It cannot go back under its name while held: the item takes the free name; once let go,
    // the next write deletes it, the item standing whole.
    {"SetAsideFileAlone", true, false, true, true, false},
};

class HeldLeftoverTest : public PayloadWriterTest,
                         public ::testing::WithParamInterface<CHeldLeftoverCase>
{
protected:
    void TearDown() override
    {
        g_pfnPayloadReplaceStep = ::MoveFileExA;
        PayloadWriterTest::TearDown();
    }
};

TEST_P(HeldLeftoverTest, StaysWhileItIsHeld)
{
    const CHeldLeftoverCase& row = GetParam();
    const PayloadItem& item = ItemNamed("vlm_mdm", "sys");
    const std::string path = PathIn(kRoot, item);
    const std::string name =
        (const char*)(row.bSetAside ? SetAsideFileName(item) : TemporaryFileName(item));
    const std::string leftover = std::string(kRoot) + "\\" + name;
    const std::string earlier = "the user's vlm_mdm.sys";
    const std::string left = "what an ended run left";
    if (row.bEarlierFile)
    {
        ASSERT_TRUE(harness::WriteFileBytes(path, earlier));
    }
    ASSERT_TRUE(harness::WriteFileBytes(leftover, left));
    g_pfnPayloadReplaceStep = row.bSetAside ? ReplaceNotImplemented : ::MoveFileExA;

    std::vector<std::string> expected = {"vlm_mdm.sys", name};  // FolderEntries' order
    {
        harness::CHeldFile held;
        ASSERT_TRUE(held.Hold(leftover, "r", "rwd"));
        EXPECT_EQ(WritePayloadFile(kRoot, item) != FALSE, row.bWrittenWhileHeld);
        EXPECT_EQ(harness::FileBytes(leftover), left);
        if (row.bWrittenWhileHeld)
        {
            EXPECT_TRUE(harness::FileBytes(path) == ItemBytes(item));
        }
        else if (row.bEarlierFile)
        {
            EXPECT_EQ(harness::FileBytes(path), earlier);
        }
        else
        {
            expected.erase(expected.begin());
        }
        EXPECT_EQ(harness::FolderEntries(kRoot), expected);
    }

    EXPECT_EQ(WritePayloadFile(kRoot, item) != FALSE, row.bWrittenOnceLetGo);
    if (row.bWrittenOnceLetGo)
    {
        EXPECT_TRUE(harness::FileBytes(path) == ItemBytes(item));
    }
    else
    {
        EXPECT_EQ(harness::FileBytes(path), earlier);
    }
    if (row.bLeftoverStaysOnceLetGo)
    {
        EXPECT_EQ(harness::FileBytes(leftover), left);
    }
    else
    {
        expected.pop_back();
    }
    EXPECT_EQ(harness::FolderEntries(kRoot), expected);
}

INSTANTIATE_TEST_SUITE_P(Leftovers, HeldLeftoverTest, ::testing::ValuesIn(kHeldLeftoverCases),
                         harness::CaseName());

// Each item has names of its own, "~KAVRINTO-" and its number in the payload table, never
// longer than the longest item name.
TEST(TemporaryNames, AreTheItemsOwnAndNoLongerThanAnyItemName)
{
    EXPECT_STREQ(TemporaryFileName(g_payloadTable[6]), "~KAVRINTO-07.tmp");
    EXPECT_STREQ(SetAsideFileName(g_payloadTable[6]), "~KAVRINTO-07.old");
    EXPECT_STREQ(TemporaryFileName(g_payloadTable[kMainProgramItem]), "~KAVRINTO-22.tmp");
    size_t nLongestItemName = 0;
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        nLongestItemName = std::max(nLongestItemName, ItemFileName(g_payloadTable[i]).size());
        EXPECT_EQ((size_t)TemporaryFileName(g_payloadTable[i]).GetLength(), kTemporaryNameLength);
        EXPECT_EQ((size_t)SetAsideFileName(g_payloadTable[i]).GetLength(), kTemporaryNameLength);
        for (int j = 0; j < i; ++j)
        {
            EXPECT_STRNE(TemporaryFileName(g_payloadTable[i]),
                         TemporaryFileName(g_payloadTable[j]));
        }
    }
    EXPECT_EQ(nLongestItemName, sizeof("VLM_Uninstall.exe") - 1);
    EXPECT_LE(kTemporaryNameLength, nLongestItemName);
}

}  // namespace
