// The payload writer's write step made to fail or stop short, on the first, a middle and the last
// driver-package item: the item is reported as not written, no cut or empty file stands under its
// name (an earlier file there stays exactly as it was), no temporary file is left, the other 20
// items are whole, and the driver setup program is not started. And the bits that stand for the
// items of the package.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/DriverPackage.h"
#include "engine/PayloadWriter.h"
#include "payload/PayloadTable.h"
#include "tests/payload/PayloadFiles.h"
#include "tests/support/CaseNames.h"
#include "tests/support/HarnessFiles.h"

namespace {

const char kFolder[] = "C:\\short-write-test";
const char kStandInLog[] = "C:\\short-write-test-standin.log";

enum EShortWrite
{
    kFewerBytes,  // half the bytes written, and reported as written
    kZeroBytes,   // nothing written, success reported
    kFailure      // half the bytes written, then failure (the disk is full)
};

// The write step for the test: the real WriteFile for every item but the one at s_nFaultyCall.
EShortWrite s_eFault;
int s_nFaultyCall;
int s_nCalls;

BOOL WINAPI FaultyWriteStep(HANDLE hFile, LPCVOID pBuffer, DWORD nToWrite, LPDWORD pnWritten,
                            LPOVERLAPPED pOverlapped)
{
    if (s_nCalls++ != s_nFaultyCall)
        return ::WriteFile(hFile, pBuffer, nToWrite, pnWritten, pOverlapped);
    switch (s_eFault)
    {
    case kFewerBytes:
        return ::WriteFile(hFile, pBuffer, nToWrite / 2, pnWritten, pOverlapped);
    case kZeroBytes:
        *pnWritten = 0;
        return TRUE;
    case kFailure:
        ::WriteFile(hFile, pBuffer, nToWrite / 2, pnWritten, pOverlapped);
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return FALSE;
}

struct CShortWriteCase
{
    const char* pszName;
    EShortWrite eFault;
    int nItem;  // index into the payload table
};

class ShortWriteTest : public ::testing::TestWithParam<CShortWriteCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness::RemovePath(kFolder));
        ASSERT_TRUE(harness::RemovePath(kStandInLog));
        ASSERT_TRUE(harness::MakeFolders(kFolder));
        // A driver setup program started by mistake logs its start and ends at once.
        ASSERT_TRUE(::SetEnvironmentVariableA("KAVRINTO_STANDIN_LOG", kStandInLog));
        ASSERT_TRUE(::SetEnvironmentVariableA("KAVRINTO_STANDIN_EXIT", "auto"));
        s_eFault = GetParam().eFault;
        s_nFaultyCall = 0;
        s_nCalls = 0;
        g_pfnPayloadWriteStep = FaultyWriteStep;
    }
    void TearDown() override
    {
        g_pfnPayloadWriteStep = ::WriteFile;
        EXPECT_TRUE(harness::RemovePath(kFolder));
        EXPECT_TRUE(harness::RemovePath(kStandInLog));
    }

    static std::string PathOf(int nItem)
    {
        return std::string(kFolder) + "\\" + ItemFileName(g_payloadTable[nItem]);
    }

    // The driver package installed with the write of GetParam().nItem going wrong; earlier
    // holds what stood under that item's name before ("" for nothing).
    void InstallAndExpect(const std::string& earlier)
    {
        const int nItem = GetParam().nItem;
        if (!earlier.empty())
        {
            ASSERT_TRUE(harness::WriteFileBytes(PathOf(nItem), earlier));
        }
        // Only the faulty item is written with the step that fails; the others go through.
        s_nFaultyCall = nItem;

        DriverPackageResult result = InstallDriverPackage(kFolder);

        EXPECT_EQ(s_nCalls, kDriverPackageItemCount);
        DWORD dwEveryOther = 0;
        for (int i = 0; i < kDriverPackageItemCount; ++i)
            if (i != nItem)
                dwEveryOther |= 1u << i;
        EXPECT_EQ(result.dwWholeItems, dwEveryOther) << "every item but the faulty one is whole";
        EXPECT_FALSE(result.bSetupStarted);
        EXPECT_FALSE(harness::PathExists(kStandInLog)) << "the driver setup program was started";

        std::vector<std::string> expected;
        for (int i = 0; i < kDriverPackageItemCount; ++i)
        {
            if (i == nItem && earlier.empty())
                continue;
            expected.push_back(ItemFileName(g_payloadTable[i]));
            if (i == nItem)
            {
                EXPECT_TRUE(harness::FileBytes(PathOf(i)) == earlier)
                    << "the earlier " << expected.back() << " was changed";
            }
            else
            {
                EXPECT_TRUE(harness::FileBytes(PathOf(i)) == ItemBytes(g_payloadTable[i]))
                    << expected.back() << " is not whole";
            }
        }
        std::vector<std::string> entries = harness::FolderEntries(kFolder);
        std::vector<std::string> sorted = expected;
        std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
            return ::lstrcmpiA(a.c_str(), b.c_str()) < 0;
        });
        std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
            return ::lstrcmpiA(a.c_str(), b.c_str()) < 0;
        });
        EXPECT_EQ(entries, sorted) << "a cut or temporary file was left";
    }
};

TEST_P(ShortWriteTest, LeavesNoCutFileAndStartsNothing)
{
    InstallAndExpect("");
}

TEST_P(ShortWriteTest, LeavesTheEarlierFileAsItWas)
{
    InstallAndExpect("an earlier " + ItemFileName(g_payloadTable[GetParam().nItem]) +
                     ", longer than nothing\r\n");
}

const CShortWriteCase kShortWriteCases[] = {
    {"FewerBytesOnTheFirstItem", kFewerBytes, 0},
    {"FewerBytesOnAMiddleItem", kFewerBytes, 10},
    {"FewerBytesOnTheLastItem", kFewerBytes, kDriverSetupItem},
    {"ZeroBytesOnTheFirstItem", kZeroBytes, 0},
    {"ZeroBytesOnAMiddleItem", kZeroBytes, 10},
    {"ZeroBytesOnTheLastItem", kZeroBytes, kDriverSetupItem},
    {"FailureOnTheFirstItem", kFailure, 0},
    {"FailureOnAMiddleItem", kFailure, 10},
    {"FailureOnTheLastItem", kFailure, kDriverSetupItem},
};

INSTANTIATE_TEST_SUITE_P(WriteSteps, ShortWriteTest, ::testing::ValuesIn(kShortWriteCases),
                         harness::CaseName());

// The same step on the main program: a write that stops short is no success, and leaves nothing.
TEST(ShortWriteOfTheMainProgram, IsNoSuccessAndLeavesNothing)
{
    ASSERT_TRUE(harness::RemovePath(kFolder));
    ASSERT_TRUE(harness::MakeFolders(kFolder));
    const EShortWrite aFaults[] = {kFewerBytes, kZeroBytes, kFailure};
    for (size_t i = 0; i < sizeof(aFaults) / sizeof(aFaults[0]); ++i)
    {
        SCOPED_TRACE(i);
        s_eFault = aFaults[i];
        s_nFaultyCall = 0;
        s_nCalls = 0;
        g_pfnPayloadWriteStep = FaultyWriteStep;
        const std::string path = std::string(kFolder) + "\\KAVRINTO.exe";
        EXPECT_FALSE(WritePayloadToPath(path.c_str(), g_payloadTable[kMainProgramItem]));
        g_pfnPayloadWriteStep = ::WriteFile;
        EXPECT_EQ(s_nCalls, 1);
        EXPECT_TRUE(harness::FolderEntries(kFolder).empty()) << "a cut or temporary file was left";
    }
    EXPECT_TRUE(harness::RemovePath(kFolder));
}

// The bits that stand for the first items, also for as many items as a DWORD has bits, where
// shifting 1u by the count would be undefined.
TEST(DriverPackageItemBits, OneBitForEachOfTheFirstItems)
{
    struct CBitsRow
    {
        int nItems;
        DWORD dwBits;
    };
    const CBitsRow rows[] = {
        {0, 0x0}, {1, 0x1}, {21, 0x1FFFFF}, {31, 0x7FFFFFFF}, {32, 0xFFFFFFFF},
    };
    for (const CBitsRow& row : rows)
    {
        SCOPED_TRACE(row.nItems);
        EXPECT_EQ(FirstItemBits(row.nItems), row.dwBits);
    }
}

}  // namespace
