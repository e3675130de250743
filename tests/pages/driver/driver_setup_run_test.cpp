// The driver page's last step, RunDriverSetup, called inside the test process on a folder of the
// test's own: only the embedded Setup.exe is started, and no other program can change, delete or
// replace the file between the check of its bytes and the start; a driver setup program that
// already runs from the folder is brought to the front and waited for, not started again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "engine/DriverPackage.h"
#include "engine/PayloadWriter.h"
#include "payload/PayloadTable.h"
#include "tests/pages/driver/DriverTestSupport.h"
#include "tests/support/CaseNames.h"

using namespace harness;

namespace {

const char kFolder[] = "C:\\driver-setup-run-test";
const char kOtherFolder[] = "C:\\driver-setup-run-test-other";

std::string SetupIn(const std::string& folder)
{
    return folder + "\\Setup.exe";
}

std::string EmbeddedSetup()
{
    return FileBytes(PayloadFilePath(kDriverPackageFiles[kDriverSetupFile].pszName));
}

// What the start step saw of the file, each way another program could try to change it while
// the installer holds it between its check and the start.
struct CHeldFileAttempts
{
    int nStarts = 0;
    DWORD dwOpenForWriting = ERROR_SUCCESS;
    DWORD dwDelete = ERROR_SUCCESS;
    DWORD dwReplace = ERROR_SUCCESS;  // a new file of that name in its place (CREATE_ALWAYS)
    BOOL bRenamedOver = FALSE;        // another file renamed over it
    std::string bytesAtStart;
};

CHeldFileAttempts s_attempts;

// Tries to write, delete and replace the file about to be started, then starts it.
BOOL WINAPI AttemptingStartStep(LPCSTR pszApplication, LPSTR pszCommandLine,
                                LPSECURITY_ATTRIBUTES pProcessAttributes,
                                LPSECURITY_ATTRIBUTES pThreadAttributes, BOOL bInheritHandles,
                                DWORD dwCreationFlags, LPVOID pEnvironment,
                                LPCSTR pszCurrentDirectory, LPSTARTUPINFOA pStartupInfo,
                                LPPROCESS_INFORMATION pProcessInfo)
{
    ++s_attempts.nStarts;
    s_attempts.bytesAtStart = FileBytes(pszApplication);
    HANDLE hFile = ::CreateFileA(pszApplication, GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                 OPEN_EXISTING, 0, NULL);
    s_attempts.dwOpenForWriting = hFile == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
    s_attempts.dwDelete = ::DeleteFileA(pszApplication) ? ERROR_SUCCESS : ::GetLastError();
    hFile = ::CreateFileA(pszApplication, GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                          CREATE_ALWAYS, 0, NULL);
    s_attempts.dwReplace = hFile == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
    // Windows refuses the rename with ERROR_ACCESS_DENIED or a sharing violation, Wine with
    // the first: only that it fails counts.
    const std::string other = std::string(kOtherFolder) + "\\replacement.exe";
    WriteFileBytes(other, "another program");
    s_attempts.bRenamedOver =
        ::MoveFileExA(other.c_str(), pszApplication, MOVEFILE_REPLACE_EXISTING);
    return ::CreateProcessA(pszApplication, pszCommandLine, pProcessAttributes, pThreadAttributes,
                            bInheritHandles, dwCreationFlags, pEnvironment, pszCurrentDirectory,
                            pStartupInfo, pProcessInfo);
}

class DriverSetupRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RemovePath(kFolder) && RemovePath(kOtherFolder) &&
                    RemovePath(StandInLogPath()));
        ASSERT_TRUE(MakeFolders(kFolder) && MakeFolders(kOtherFolder) &&
                    MakeFolders(kScratchFolder));
        s_attempts = CHeldFileAttempts();
        g_pfnDriverSetupStart = AttemptingStartStep;
        SetStandInEnvironment("auto");
    }
    void TearDown() override
    {
        g_pfnDriverSetupStart = ::CreateProcessA;
        SetStandInEnvironment(NULL);
        EXPECT_TRUE(RemovePath(kFolder));
        EXPECT_TRUE(RemovePath(kOtherFolder));
    }

    // The environment the stand-ins that this process starts inherit: the log, and how they end
    // (pszExit; NULL: their window waits for "Close"). NULL for both removes them.
    static void SetStandInEnvironment(const char* pszExit)
    {
        ::SetEnvironmentVariableA("KAVRINTO_STANDIN_LOG",
                                  pszExit != NULL ? StandInLogPath().c_str() : NULL);
        ::SetEnvironmentVariableA("KAVRINTO_STANDIN_EXIT", pszExit);
    }
};

struct CPlantedCase
{
    const char* pszName;
    std::string bytes;  // what stands as Setup.exe; "-" for no file
};

std::vector<CPlantedCase> PlantedCases()
{
    std::string changed = EmbeddedSetup();
    changed[changed.size() / 2] ^= 0x01;
    const std::string embedded = EmbeddedSetup();
    return {
        {"OneByteChanged", changed},
        {"OneByteShort", embedded.substr(0, embedded.size() - 1)},
        {"TailAppended", embedded + "x"},
        {"AnotherProgram", "MZ another program"},
        {"NoFile", "-"},
    };
}

// A failing case is named, not dumped byte by byte.
void PrintTo(const CPlantedCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class DriverSetupPlantedTest : public DriverSetupRunTest,
                               public ::testing::WithParamInterface<CPlantedCase>
{
};

TEST_P(DriverSetupPlantedTest, IsNotStartedAndTheCallSaysSo)
{
    const std::string setup = SetupIn(kFolder);
    if (GetParam().bytes != "-")
    {
        ASSERT_TRUE(WriteFileBytes(setup, GetParam().bytes));
    }
    EXPECT_FALSE(RunDriverSetup(kFolder));
    EXPECT_EQ(s_attempts.nStarts, 0) << "a Setup.exe that is not the embedded one was started";
    EXPECT_TRUE(ReadStandInStarts().empty());
    if (GetParam().bytes != "-")
    {
        EXPECT_TRUE(FileBytes(setup) == GetParam().bytes) << "the planted file changed";
    }
}

INSTANTIATE_TEST_SUITE_P(SetupFiles, DriverSetupPlantedTest, ::testing::ValuesIn(PlantedCases()),
                         harness::CaseName());

TEST_F(DriverSetupRunTest, EmbeddedSetupIsHeldFromItsCheckUntilItStarts)
{
    const std::string setup = SetupIn(kFolder);
    ASSERT_TRUE(WriteFileBytes(setup, EmbeddedSetup()));
    EXPECT_TRUE(RunDriverSetup(kFolder));

    EXPECT_EQ(s_attempts.nStarts, 1);
    EXPECT_EQ(s_attempts.dwOpenForWriting, (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_EQ(s_attempts.dwDelete, (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_EQ(s_attempts.dwReplace, (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(s_attempts.bRenamedOver) << "another file took its name";
    EXPECT_TRUE(s_attempts.bytesAtStart == EmbeddedSetup()) << "the file changed before the start";
    EXPECT_TRUE(FileBytes(setup) == EmbeddedSetup());
    std::vector<CStandInStart> starts = ReadStandInStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(driver_test::EqualNoCase(starts[0].module, setup)) << starts[0].module;
}

// Runs RunDriverSetup on a thread of its own, so that the test can look on while it waits, and
// give up on a call that does not end without being held by it.
class CSetupRunner
{
public:
    explicit CSetupRunner(const char* pszFolder) : m_pCall(new CCall)
    {
        m_pCall->pszFolder = pszFolder;
        m_hThread = ::CreateThread(NULL, 0, Run, m_pCall, 0, NULL);
    }
    ~CSetupRunner()
    {
        if (m_hThread == NULL)
            return;
        // A call that went on past its bound keeps its state: it may still end and write to it.
        if (!m_bGaveUp && WaitForEnd())
            delete m_pCall;
        ::CloseHandle(m_hThread);
    }
    bool IsRunning() const { return ::WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT; }
    bool WaitForEnd()
    {
        m_bGaveUp = ::WaitForSingleObject(m_hThread, kWaitMs) != WAIT_OBJECT_0;
        return !m_bGaveUp;
    }
    BOOL Result() const { return m_pCall->bResult; }

private:
    struct CCall
    {
        const char* pszFolder;
        volatile BOOL bResult = FALSE;
    };
    static DWORD WINAPI Run(void* pParam)
    {
        CCall* pCall = static_cast<CCall*>(pParam);
        pCall->bResult = RunDriverSetup(pCall->pszFolder);
        return 0;
    }
    CCall* m_pCall;
    HANDLE m_hThread;
    bool m_bGaveUp = false;
};

// An earlier run was ended while it waited for its Setup.exe, which still shows its window.
TEST_F(DriverSetupRunTest, SetupRunningFromTheFolderIsBroughtToTheFrontAndWaitedFor)
{
    const std::string setup = SetupIn(kFolder);
    ASSERT_TRUE(WriteFileBytes(setup, EmbeddedSetup()));
    SetStandInEnvironment(NULL);
    ::SetEnvironmentVariableA("KAVRINTO_STANDIN_LOG", StandInLogPath().c_str());
    CChildProcess earlier;
    ASSERT_TRUE(earlier.Start(setup, "\"" + setup + "\""));
    HWND hStandIn = driver_test::WaitForStandInWindow();
    ASSERT_TRUE(hStandIn != NULL) << "the earlier Setup.exe shows no window";
    // Something else in front of it, as when the user went on with another program.
    HWND hOther = ::CreateWindowExA(0, "STATIC", "another program", WS_POPUP | WS_VISIBLE, 0, 0,
                                    200, 100, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hOther != NULL);
    ::SetForegroundWindow(hOther);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == hOther; }));

    CSetupRunner runner(kFolder);
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == hStandIn; }))
        << "the running Setup.exe was not brought to the front";
    EXPECT_TRUE(runner.IsRunning()) << "the call did not wait for the running Setup.exe";
    ASSERT_TRUE(ClickButton(hStandIn, IDOK));
    ASSERT_TRUE(runner.WaitForEnd()) << "the call went on waiting after Setup.exe ended";
    EXPECT_TRUE(runner.Result());
    EXPECT_EQ(s_attempts.nStarts, 0) << "a second Setup.exe was started";
    EXPECT_EQ(ReadStandInStarts().size(), 1u);
    ::DestroyWindow(hOther);
}

// A Setup.exe of the same name running from another folder is not this run's: its own starts.
// Taking the other one for it would wait for that one without end; it shows at once as the other
// window brought to the front before any start of its own.
TEST_F(DriverSetupRunTest, SetupRunningFromAnotherFolderIsNotTakenForThisOne)
{
    const std::string setup = SetupIn(kFolder);
    const std::string otherSetup = SetupIn(kOtherFolder);
    ASSERT_TRUE(WriteFileBytes(setup, EmbeddedSetup()));
    ASSERT_TRUE(WriteFileBytes(otherSetup, EmbeddedSetup()));
    SetStandInEnvironment(NULL);
    CChildProcess other;
    ASSERT_TRUE(other.Start(otherSetup, "\"" + otherSetup + "\""));
    HWND hOtherSetup = driver_test::WaitForStandInWindow();
    ASSERT_TRUE(hOtherSetup != NULL);
    HWND hFront = ::CreateWindowExA(0, "STATIC", "another program", WS_POPUP | WS_VISIBLE, 0, 0,
                                    200, 100, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hFront != NULL);
    ::SetForegroundWindow(hFront);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == hFront; }));

    SetStandInEnvironment("auto");
    CSetupRunner runner(kFolder);
    bool bTakenForThisRun = false;
    EXPECT_TRUE(WaitUntil([&] {
        bTakenForThisRun = s_attempts.nStarts == 0 && ::GetForegroundWindow() == hOtherSetup;
        return bTakenForThisRun || !runner.IsRunning();
    })) << "the call neither ended nor showed what it waits for";
    EXPECT_FALSE(bTakenForThisRun)
        << "the Setup.exe running from another folder was brought to the front as this run's";
    EXPECT_TRUE(other.IsRunning());
    other.Terminate();  // ends a wait for it, so that the call can end
    ASSERT_TRUE(runner.WaitForEnd()) << "the call did not end";
    EXPECT_TRUE(runner.Result());
    EXPECT_EQ(s_attempts.nStarts, 1);
    ::DestroyWindow(hFront);
}

}  // namespace
