// The payload table against the product's table of files, written out here on its own (the
// build generates the table from its list, cmake/PayloadItems.cmake; this is the one check of
// that list), and how the items are carried: each one read-only block of the program image
// holding its file's bytes, and all of them inside the built installer.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <vector>

#include "payload/PayloadTable.h"
#include "tests/payload/PayloadFiles.h"
#include "tests/support/Sandbox.h"

namespace {

struct DescribedItem
{
    int nNumber;
    const char* pszBaseName;
    const char* pszExtension;
    DWORD nSize;
};

// The product's payload table: number, base name, extension, size in bytes.
constexpr DescribedItem kDescribedTable[] = {
    {1, "vlm_bus", "sys", 51072},   {2, "vlm_cm95", "sys", 10672},
    {3, "vlm_cmnt", "sys", 6144},   {4, "vlm_cr", "sys", 4016},
    {5, "vlm_mdfl", "sys", 6064},   {6, "vlm_mdm", "sys", 82640},
    {7, "vlm_serd", "sys", 64128},  {8, "vlm_wh95", "sys", 6736},
    {9, "vlm_whnt", "sys", 5776},   {10, "vlm_bus", "inf", 7029},
    {11, "vlm_mdm2", "inf", 47242}, {12, "vlm_mdmv", "inf", 53181},
    {13, "vlm_mdmw", "inf", 4416},  {14, "vlm_sdm2", "inf", 4503},
    {15, "vlm_sdmv", "inf", 11025}, {16, "vlm_sdmw", "inf", 4559},
    {17, "vlm_comm", "vxd", 23897}, {18, "vlm_vcd", "vxd", 13250},
    {19, "vlm_vcr", "vxd", 30604},  {20, "VLM_Uninstall", "exe", 77824},
    {21, "Setup", "exe", 81920},    {22, "KAVRINTO", "exe", 331776},
};
constexpr int kDescribedCount = sizeof(kDescribedTable) / sizeof(kDescribedTable[0]);

// The rows are numbered in order; each is checked against the product's table below.
constexpr bool RowsNumberedFrom(int i)
{
    return i == kDescribedCount || (kDescribedTable[i].nNumber == i + 1 && RowsNumberedFrom(i + 1));
}
static_assert(kDescribedCount == 22, "the described table has 22 rows");
static_assert(RowsNumberedFrom(0), "a described row is out of order");

TEST(PayloadTable, MatchesTheDescribedTable)
{
    ASSERT_EQ(kPayloadItemCount, 22);
    EXPECT_EQ(kDriverPackageItemCount, 21);
    EXPECT_STREQ(g_payloadTable[kDriverSetupItem].pszBaseName, "Setup");
    EXPECT_EQ(kDriverSetupItem, kDriverPackageItemCount - 1);
    EXPECT_STREQ(g_payloadTable[kMainProgramItem].pszBaseName, "KAVRINTO");
    EXPECT_EQ(kMainProgramItem, 21);

    for (int i = 0; i < kDescribedCount; ++i)
    {
        const DescribedItem& described = kDescribedTable[i];
        const PayloadItem& item = g_payloadTable[i];
        SCOPED_TRACE(testing::Message() << "item " << described.nNumber);
        EXPECT_STREQ(item.pszBaseName, described.pszBaseName);
        EXPECT_STREQ(item.pszExtension, described.pszExtension);
        EXPECT_EQ(item.nLength, described.nSize);
        EXPECT_TRUE(item.pContent != NULL);
    }
}

TEST(PayloadTable, EveryItemIsOneReadOnlyBlockOfTheImage)
{
    HMODULE hImage = ::GetModuleHandleA(NULL);
    std::vector<std::pair<const BYTE*, const BYTE*>> blocks;
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        const PayloadItem& item = g_payloadTable[i];
        SCOPED_TRACE(ItemFileName(item));
        MEMORY_BASIC_INFORMATION info;
        ASSERT_EQ(::VirtualQuery(item.pContent, &info, sizeof(info)), sizeof(info));
        EXPECT_EQ(info.AllocationBase, (void*)hImage);
        EXPECT_EQ(info.Type, (DWORD)MEM_IMAGE);
        EXPECT_EQ(info.Protect, (DWORD)PAGE_READONLY);
        // The whole item lies in that one read-only region.
        EXPECT_LE(item.pContent + item.nLength, (const BYTE*)info.BaseAddress + info.RegionSize);
        blocks.push_back(std::make_pair(item.pContent, item.pContent + item.nLength));
    }
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_LE(blocks[i - 1].second, blocks[i].first) << "two items share bytes";
}

TEST(PayloadTable, EveryItemHoldsTheBytesOfItsFile)
{
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        const PayloadItem& item = g_payloadTable[i];
        SCOPED_TRACE(ItemFileName(item));
        std::string source;
        ASSERT_TRUE(harness::ReadFileBytes(SourceFilePath(item), &source));
        EXPECT_EQ(source.size(), (size_t)item.nLength);
        EXPECT_TRUE(source == ItemBytes(item));
    }
}

TEST(PayloadTable, TheInstallerCarriesEveryItem)
{
    std::string installer;
    ASSERT_TRUE(harness::ReadFileBytes(
        harness::UnixPathToWindows(harness::GetEnv("KAVRINTO_INSTALLER")), &installer));
    for (int i = 0; i < kPayloadItemCount; ++i)
    {
        const PayloadItem& item = g_payloadTable[i];
        SCOPED_TRACE(ItemFileName(item));
        EXPECT_NE(installer.find(ItemBytes(item)), std::string::npos);
    }
}

}  // namespace
