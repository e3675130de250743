// WritePayloadFile and WritePayloadToPath against real files of the sandbox: every item byte for
// byte, replacing, refusing, and the folder text taken as it stands.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "engine/PayloadWriter.h"
#include "payload/PayloadTable.h"
#include "tests/payload/PayloadFiles.h"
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

// The replacement by renames, for systems that do not implement MoveFileExA, called directly:
// the new file takes the name, the earlier one is gone or, when the name cannot be freed, both
// stay as they were; no temporary name is left either way.
TEST_F(PayloadWriterTest, ReplaceByRenamesLeavesTheNewFileOrBothAsTheyWere)
{
    const std::string path = std::string(kRoot) + "\\vlm_mdm.sys";
    const std::string fresh = std::string(kRoot) + "\\fresh.tmp";

    ASSERT_TRUE(harness::WriteFileBytes(fresh, "the new file"));
    EXPECT_TRUE(ReplaceByRenames(fresh.c_str(), path.c_str()));
    EXPECT_EQ(harness::FileBytes(path), "the new file");
    EXPECT_EQ(harness::FolderEntries(kRoot), std::vector<std::string>(1, "vlm_mdm.sys"));

    ASSERT_TRUE(harness::WriteFileBytes(fresh, "a newer file"));
    EXPECT_TRUE(ReplaceByRenames(fresh.c_str(), path.c_str()));
    EXPECT_EQ(harness::FileBytes(path), "a newer file");
    EXPECT_EQ(harness::FolderEntries(kRoot), std::vector<std::string>(1, "vlm_mdm.sys"));

    ASSERT_TRUE(harness::WriteFileBytes(fresh, "the newest file"));
    {
        harness::CHeldFile held;
        ASSERT_TRUE(held.Hold(path));
        EXPECT_FALSE(ReplaceByRenames(fresh.c_str(), path.c_str()));
    }
    EXPECT_EQ(harness::FileBytes(path), "a newer file");
    EXPECT_EQ(harness::FileBytes(fresh), "the newest file");
    EXPECT_EQ(harness::FolderEntries(kRoot).size(), 2u);
}

}  // namespace
