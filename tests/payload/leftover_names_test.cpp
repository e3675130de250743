// The writer's temporary names through whole runs' writes into a folder of the user's own,
// D:\Tools, that holds files of names close to the writer's: every one of them stays byte for
// byte through every run. A run ended in the middle of a write (tests/payload/interrupted_run, a
// process ended there) leaves nothing but the interrupted item's own exact names; the next run
// removes them, puts an earlier file that had stepped aside back under its own name, and leaves
// a leftover that another process holds open as it is.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/DriverPackage.h"
#include "engine/PayloadWriter.h"
#include "payload/PayloadTable.h"
#include "tests/payload/PayloadFiles.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HarnessFiles.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Wait.h"

using namespace harness;

namespace {

const char kFolder[] = "D:\\Tools";
const char kDriverFolder[] = "D:\\Tools\\Driver";
const DWORD kEndedMidWrite = 9;  // interrupted_run's exit code when it was ended as asked

// Files of the user's, each holding its own text. Near the writer's names in every way: the old
// "kv" names, an item number with one or three digits, another extension or one more, another
// separator, no tilde, numbers of no item, the name that would look like an 8.3 alias, and the
// exact names of items that go into the other folder.
struct CUserFile
{
    bool bDriverFolder;
    const char* pszName;
};

const CUserFile kUserFiles[] = {
    {false, "kv1A.tmp"},
    {false, "kvFFFF.tmp"},
    {false, "KV0.TMP"},
    {false, "KV00FF.TMP"},
    {false, "kvA.tmp"},
    {false, "kv12345.tmp"},
    {false, "kvZZ.tmp"},
    {true, "kv7.tmp"},
    {true, "kvBEEF.tmp"},
    {false, "~KAVRINTO-7.tmp"},
    {true, "~KAVRINTO-7.tmp"},
    {false, "~KAVRINTO-07.TMP.bak"},
    {true, "~KAVRINTO-07.tmp.bak"},
    {true, "~KAVRINTO-007.tmp"},
    {false, "~KAVRINTO-22.tmp.txt"},
    {false, "~KAVRINTO-22.bak"},
    {false, "~KAVRINTO-22.tm"},
    {false, "~KAVRINTO-22 .tmp"},
    {false, "~KAVRINTO_22.tmp"},
    {false, "KAVRINTO-22.tmp"},
    {true, "~KAVRINTO-21.old.txt"},
    {true, "~KAVRINTO-00.tmp"},
    {true, "~KAVRINTO-23.tmp"},
    {true, "~KAVRINTO-99.old"},
    {false, "~KAVRIN~1.TMP"},
    // Exact names, but of items that go into the other folder.
    {false, "~KAVRINTO-07.tmp"},
    {false, "~KAVRINTO-01.old"},
    {true, "~KAVRINTO-22.tmp"},
    {true, "~KAVRINTO-22.old"},
};

enum EStop
{
    kNoStop,        // the run is not ended
    kMidWrite,      // half the item's bytes are in its temporary file
    kEarlierAside,  // Windows 9x: the earlier file stepped aside, the new one not in place yet
    kNewInPlace     // Windows 9x: the new file took the name, the earlier one not deleted yet
};

struct CLeftoverCase
{
    const char* pszName;
    EStop eStop;
    int nItem;             // the interrupted item's number in the payload table, 1 to 22
    bool bEarlierInstall;  // every item's file is there beforehand, from an earlier version
    bool bHoldLeftover;    // another process holds the temporary file open through the next runs
};

const CLeftoverCase kLeftoverCases[] = {
    {"WholeRun", kNoStop, 0, false, false},
    {"WholeRunOverAnEarlierInstallation", kNoStop, 0, true, false},
    {"EndedWritingTheFirstItem", kMidWrite, 1, false, false},
    {"EndedWritingAMiddleItemOverAnEarlierOne", kMidWrite, 11, true, false},
    {"EndedWritingSetup", kMidWrite, 21, false, false},
    {"EndedWritingTheMainProgramOverAnEarlierOne", kMidWrite, 22, true, false},
    {"EndedWithTheEarlierFileAside", kEarlierAside, 7, true, false},
    {"EndedWithTheEarlierMainProgramAside", kEarlierAside, 22, true, false},
    {"EndedBeforeTheEarlierFileWasDeleted", kNewInPlace, 20, true, false},
    {"EndedWritingAnItemWhoseLeftoverIsThenHeld", kMidWrite, 11, false, true},
};

// The in-process runs: the driver setup program is never started, and the write of one item
// may be made to fail.
const PayloadItem* s_pFailingItem;

BOOL WINAPI StartNothing(LPCSTR, LPSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                         LPVOID, LPCSTR, LPSTARTUPINFOA, LPPROCESS_INFORMATION)
{
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

BOOL WINAPI WriteFailingOneItem(HANDLE hFile, LPCVOID pBuffer, DWORD nToWrite, LPDWORD pnWritten,
                                LPOVERLAPPED pOverlapped)
{
    if (s_pFailingItem == NULL || pBuffer != s_pFailingItem->pContent)
        return ::WriteFile(hFile, pBuffer, nToWrite, pnWritten, pOverlapped);
    ::WriteFile(hFile, pBuffer, nToWrite / 2, pnWritten, pOverlapped);
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

BOOL WINAPI ReplaceNotImplemented(LPCSTR, LPCSTR, DWORD)
{
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    return ::lstrcmpiA(a.c_str(), b.c_str()) < 0;
}

// What a folder should hold: names and bytes.
struct CExpectedFile
{
    bool bDriverFolder;
    std::string name;
    std::string bytes;
};

class LeftoverNamesTest : public ::testing::TestWithParam<CLeftoverCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RemovePath(kFolder));
        ASSERT_TRUE(MakeFolders(kDriverFolder));
        for (size_t i = 0; i < sizeof(kUserFiles) / sizeof(kUserFiles[0]); ++i)
        {
            ASSERT_TRUE(WriteFileBytes(PathOf(kUserFiles[i].bDriverFolder, kUserFiles[i].pszName),
                                       UserBytes(kUserFiles[i].pszName)));
        }
        if (GetParam().bEarlierInstall)
        {
            for (int i = 0; i < kPayloadItemCount; ++i)
            {
                ASSERT_TRUE(WriteFileBytes(ItemPath(i), EarlierBytes(i)));
            }
        }
        g_pfnDriverSetupStart = StartNothing;
    }
    void TearDown() override
    {
        g_pfnDriverSetupStart = ::CreateProcessA;
        g_pfnPayloadWriteStep = ::WriteFile;
        g_pfnPayloadReplaceStep = ::MoveFileExA;
        m_held.Release();
        EXPECT_TRUE(RemovePath(kFolder));
    }

    static std::string PathOf(bool bDriverFolder, const std::string& name)
    {
        return std::string(bDriverFolder ? kDriverFolder : kFolder) + "\\" + name;
    }
    static bool InDriverFolder(int nIndex) { return nIndex < kDriverPackageItemCount; }
    static std::string ItemPath(int nIndex)
    {
        return PathOf(InDriverFolder(nIndex), ItemFileName(g_payloadTable[nIndex]));
    }
    static std::string UserBytes(const char* pszName)
    {
        return std::string("the user's own ") + pszName + "\r\n";
    }
    static std::string EarlierBytes(int nIndex)
    {
        return "an earlier " + ItemFileName(g_payloadTable[nIndex]) + "\r\n";
    }
    static bool IsNineX()
    {
        return GetParam().eStop == kEarlierAside || GetParam().eStop == kNewInPlace;
    }
    static int Interrupted() { return GetParam().eStop == kNoStop ? -1 : GetParam().nItem - 1; }
    std::string TemporaryPath() const
    {
        const int nIndex = Interrupted();
        return PathOf(InDriverFolder(nIndex),
                      (const char*)TemporaryFileName(g_payloadTable[nIndex]));
    }

    // The writes of one run as the product makes them: the driver package, then the main
    // program; as on Windows 9x for the rows that were ended there; pFailing's write fails.
    static void RunWrites(const PayloadItem* pFailing)
    {
        s_pFailingItem = pFailing;
        g_pfnPayloadWriteStep = WriteFailingOneItem;
        g_pfnPayloadReplaceStep = IsNineX() ? ReplaceNotImplemented : ::MoveFileExA;
        InstallDriverPackage(kDriverFolder);
        WritePayloadFile(kFolder, g_payloadTable[kMainProgramItem]);
        g_pfnPayloadWriteStep = ::WriteFile;
        g_pfnPayloadReplaceStep = ::MoveFileExA;
    }

    // The user's files, and the items: whole up to nIndex, whose file holds itemBytes (an empty
    // text: none), with the leftovers given beside it; from nUntouched on, as before the run.
    static std::vector<CExpectedFile> Expected(int nIndex, const std::string& itemBytes,
                                               const std::vector<CExpectedFile>& leftovers,
                                               int nUntouched = kPayloadItemCount)
    {
        std::vector<CExpectedFile> expected = leftovers;
        for (size_t i = 0; i < sizeof(kUserFiles) / sizeof(kUserFiles[0]); ++i)
            expected.push_back({kUserFiles[i].bDriverFolder, kUserFiles[i].pszName,
                                UserBytes(kUserFiles[i].pszName)});
        for (int i = 0; i < kPayloadItemCount; ++i)
        {
            std::string bytes = ItemBytes(g_payloadTable[i]);
            if (i == nIndex)
                bytes = itemBytes;
            else if (i >= nUntouched)
                bytes = GetParam().bEarlierInstall ? EarlierBytes(i) : "";
            if (!bytes.empty())
                expected.push_back({InDriverFolder(i), ItemFileName(g_payloadTable[i]), bytes});
        }
        return expected;
    }

    // Both folders hold exactly the files expected, each byte for byte.
    static void ExpectFolders(const std::vector<CExpectedFile>& expected)
    {
        for (int d = 0; d < 2; ++d)
        {
            const bool bDriverFolder = d == 1;
            std::vector<std::string> names;
            for (size_t i = 0; i < expected.size(); ++i)
            {
                if (expected[i].bDriverFolder != bDriverFolder)
                    continue;
                names.push_back(expected[i].name);
                EXPECT_TRUE(FileBytes(PathOf(bDriverFolder, expected[i].name)) == expected[i].bytes)
                    << PathOf(bDriverFolder, expected[i].name) << " does not hold what it should";
            }
            std::vector<std::string> entries =
                FolderEntries(bDriverFolder ? kDriverFolder : kFolder);
            if (!bDriverFolder)
                entries.erase(std::remove(entries.begin(), entries.end(), "Driver"), entries.end());
            std::sort(names.begin(), names.end(), LessNoCase);
            std::sort(entries.begin(), entries.end(), LessNoCase);
            EXPECT_EQ(entries, names) << "in " << (bDriverFolder ? kDriverFolder : kFolder);
        }
    }

    // Ends a run of the writes in the middle of the interrupted item's write, and checks that
    // only the item's own names were left.
    void RunEndedMidWrite()
    {
        const char* aStops[] = {"", "write", "aside", "replaced"};
        const std::string helper = UnixPathToWindows(GetEnv("KAVRINTO_INTERRUPTED_RUN"));
        CChildProcess run;
        ASSERT_TRUE(run.Start(helper,
                              "\"" + helper + "\" " + kFolder + " " +
                                  std::to_string(GetParam().nItem) + " " + aStops[GetParam().eStop],
                              CREATE_NO_WINDOW));
        DWORD dwExitCode = 0;
        ASSERT_TRUE(run.WaitForExit(kExitWaitMs, &dwExitCode));
        ASSERT_EQ(dwExitCode, kEndedMidWrite) << "the run was not ended where it should be";

        const int nIndex = Interrupted();
        const PayloadItem& item = g_payloadTable[nIndex];
        const bool bDriver = InDriverFolder(nIndex);
        const std::string whole = ItemBytes(item);
        const std::string earlier = GetParam().bEarlierInstall ? EarlierBytes(nIndex) : "";
        const std::string tmp = (const char*)TemporaryFileName(item);
        const std::string old = (const char*)SetAsideFileName(item);
        std::vector<CExpectedFile> expected;
        switch (GetParam().eStop)
        {
        case kNoStop:
            break;
        case kMidWrite:
            expected = Expected(nIndex, earlier,
                                {{bDriver, tmp, whole.substr(0, whole.size() / 2)}}, nIndex + 1);
            break;
        case kEarlierAside:
            expected =
                Expected(nIndex, "", {{bDriver, tmp, whole}, {bDriver, old, earlier}}, nIndex + 1);
            break;
        case kNewInPlace:
            expected = Expected(nIndex, whole, {{bDriver, old, earlier}}, nIndex + 1);
            break;
        }
        ExpectFolders(expected);
    }

    CHeldFile m_held;
};

TEST_P(LeftoverNamesTest, RemovesOnlyTheItemsOwnNamesAndKeepsTheUsersFiles)
{
    if (GetParam().eStop == kNoStop)
    {
        RunWrites(NULL);
        ExpectFolders(Expected(-1, "", {}));
        return;
    }
    ASSERT_NO_FATAL_FAILURE(RunEndedMidWrite());
    const int nIndex = Interrupted();
    const PayloadItem& item = g_payloadTable[nIndex];
    const std::string whole = ItemBytes(item);
    std::vector<CExpectedFile> held;
    if (GetParam().bHoldLeftover)
    {
        ASSERT_TRUE(m_held.Hold(TemporaryPath(), "r", "rwd"));
        held.push_back({InDriverFolder(nIndex), (const char*)TemporaryFileName(item),
                        whole.substr(0, whole.size() / 2)});
    }

    // The next run, with this item's write failing: the leftovers are gone, and the item's
    // name holds what it held before the interrupted run began, or the new file where that
    // had taken its place.
    RunWrites(&item);
    std::string standing = GetParam().bEarlierInstall ? EarlierBytes(nIndex) : "";
    if (GetParam().eStop == kNewInPlace)
        standing = whole;
    {
        SCOPED_TRACE("the next run, this item's write failing");
        ExpectFolders(Expected(nIndex, standing, held));
    }

    // And a whole run: every item in place, nothing else but a leftover still held, which keeps
    // its item from being written.
    RunWrites(NULL);
    {
        SCOPED_TRACE("a whole run");
        ExpectFolders(Expected(nIndex, held.empty() ? whole : standing, held));
    }
    if (GetParam().bHoldLeftover)
    {
        m_held.Release();
        RunWrites(NULL);
        SCOPED_TRACE("a whole run once the leftover was let go");
        ExpectFolders(Expected(-1, "", {}));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, LeftoverNamesTest, ::testing::ValuesIn(kLeftoverCases), CaseName());

}  // namespace
