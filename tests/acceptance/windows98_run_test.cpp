// The installer on a prefix set to Windows 98: Wine reports Windows 98 (platform 9x, 4.10) to the
// programs of a prefix whose HKCU\Software\Wine value "Version" is "win98", as winecfg writes it.
// A whole installation runs as on any Windows, and one installer at a time still holds: the claim
// and the published process id go by names without "Local\", which Windows 98 refuses in an
// object name. Wine's relay trace of the installer's calls (WINEDEBUG=+relay for the calls that
// RelayInclude names) shows the names it used.
// Wine's DLLs export every call whatever version they report: that Windows 98 loads the image is
// shown by the image check's table of imports (tests/image/check_image.py), not by this run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ChainTest.h"
#include "tests/support/GuiHarness.h"

using namespace harness;

namespace {

const char kWineKey[] = "Software\\Wine";
const char kWineDebugKey[] = "Software\\Wine\\Debug";
// The calls whose arguments the trace shows.
const char kTracedCalls[] = "kernel32.CreateMutexA;kernel32.CreateFileMappingA;"
                            "kernel32.OpenFileMappingA";

// The names as a system without object namespaces takes them.
const char kClaimName[] = "KAVRINTO Setup {85EB30DD-B0C2-49CC-A766-B35231492E38}";
const char kProcessIdName[] = "KAVRINTO Setup process id {85EB30DD-B0C2-49CC-A766-B35231492E38}";

// One traced call of a named object: the function and the name as the trace shows it (a
// backslash doubled).
struct CTracedName
{
    std::string function;
    std::string name;
};

// The calls of kTracedCalls in the trace after byte nFrom whose last argument is a name.
std::vector<CTracedName> TracedNames(const std::string& trace, size_t nFrom)
{
    std::vector<CTracedName> names;
    std::vector<std::string> lines = TracedLinesAfter(trace, nFrom, "Call KERNEL32.");
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        size_t open = line.find('(');
        size_t quote = line.find('"', open);
        size_t end = line.rfind("\") ret=");
        if (open == std::string::npos || quote == std::string::npos || end == std::string::npos ||
            end < quote)
            continue;
        CTracedName traced = {line.substr(0, open), line.substr(quote + 1, end - quote - 1)};
        names.push_back(traced);
    }
    return names;
}

class Windows98Test : public chain::ChainTest
{
protected:
    virtual void SetUp() override
    {
        chain::ChainTest::SetUp();
        ASSERT_TRUE(
            WriteRegValue(HKEY_CURRENT_USER, kWineKey, "Version", REG_SZ, StoredText("win98")));
        ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, kWineDebugKey, "RelayInclude", REG_SZ,
                                  StoredText(kTracedCalls)));
        m_tracePath = WineTracePath();
        ASSERT_FALSE(m_tracePath.empty()) << "KAVRINTO_WINE_TRACE names no trace file";
        // Earlier tests of this program traced into the same file: only what comes after counts.
        m_nTraceFrom = FileSize(m_tracePath);
        ASSERT_GE(m_nTraceFrom, 0) << "no trace file " << m_tracePath;
    }

    std::vector<std::string> TracedEnvironment() const
    {
        std::vector<std::string> environment = StandInEnvironment("auto");
        environment.push_back("WINEDEBUG=+relay");
        return environment;
    }

    // Every traced name of the installers since the test began, each expected without "Local\".
    std::vector<CTracedName> ExpectNamesWithoutNamespace()
    {
        std::string trace;
        EXPECT_TRUE(ReadFileBytes(m_tracePath, &trace));
        std::vector<CTracedName> names = TracedNames(trace, (size_t)m_nTraceFrom);
        for (size_t i = 0; i < names.size(); ++i)
        {
            SCOPED_TRACE(names[i].function);
            const char* pszExpected =
                names[i].function == "CreateMutexA" ? kClaimName : kProcessIdName;
            EXPECT_EQ(names[i].name, pszExpected);
        }
        return names;
    }

    static size_t CountOf(const std::vector<CTracedName>& names, const char* pszFunction)
    {
        size_t n = 0;
        for (size_t i = 0; i < names.size(); ++i)
            n += names[i].function == pszFunction ? 1 : 0;
        return n;
    }

    CRegistryValueSnapshot m_version{HKEY_CURRENT_USER, kWineKey, "Version"};
    CRegistryValueSnapshot m_relayInclude{HKEY_CURRENT_USER, kWineDebugKey, "RelayInclude"};
    std::string m_tracePath;
    long long m_nTraceFrom = 0;
};

}  // namespace

TEST_F(Windows98Test, WholeInstallationWithTheClaimNamedWithoutNamespace)
{
    const char kFolder[] = "D:\\Tools98";
    HWND hDriver = StartAtDriverPage(kFolder, TracedEnvironment());
    ASSERT_TRUE(hDriver != NULL);
    HWND hAccess = WalkToAccessPage(hDriver, kReady);
    ASSERT_TRUE(hAccess != NULL);
    std::vector<CStandInStart> starts = ReadStandInStarts();
    ASSERT_EQ(starts.size(), 1u) << "the driver setup program did not run once";
    EXPECT_EQ(starts[0].package, "complete");
    ASSERT_TRUE(TypeCode(hAccess, chain::AccessCode()));
    HWND hDone = Choose(hAccess, chain::DeveloperRoute());
    ASSERT_TRUE(hDone != NULL);
    ExpectExitEndsRun(hDone, chain::DeveloperRoute().nExitButton);

    const std::string folder = kFolder;
    for (int i = 0; i < kDriverPackageFileCount; ++i)
    {
        std::string name = kDriverPackageFiles[i].pszName;
        EXPECT_TRUE(FilesEqual(folder + "\\Driver\\" + name, PayloadFilePath(name)))
            << name << " is not the build's";
    }
    ExpectMainProgramAt(folder + "\\KAVRINTO.exe");
    ExpectShortcut(DesktopShortcutPath(), folder + "\\KAVRINTO.exe", folder + "\\KAVRINTO.exe",
                   folder);
    EXPECT_EQ(ReadSetting("FilePath").Text(), folder);
    EXPECT_EQ(ReadSetting("USB Downloader").Text(), "1");

    std::vector<CTracedName> names = ExpectNamesWithoutNamespace();
    EXPECT_EQ(CountOf(names, "CreateMutexA"), 1u);
    EXPECT_EQ(CountOf(names, "CreateFileMappingA"), 1u);
}

// The second start finds the claim and the running installer's process id under the same names,
// brings its page to the front and ends without a window.
TEST_F(Windows98Test, SecondStartFindsTheRunningInstaller)
{
    HWND hWelcome = StartAtWelcome(TracedEnvironment(), kVisible);
    ASSERT_TRUE(hWelcome != NULL);
    ::ShowWindow(hWelcome, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(hWelcome) != 0; }));

    // The second one takes the trace setting from this process's environment, as a second
    // double-click on the same copy.
    char szDebug[256] = "";
    DWORD cchDebug = ::GetEnvironmentVariableA("WINEDEBUG", szDebug, sizeof(szDebug));
    ASSERT_LT(cchDebug, sizeof(szDebug));
    ASSERT_TRUE(::SetEnvironmentVariableA("WINEDEBUG", "+relay"));
    CChildProcess second;
    bool bStarted = second.Start(InstallerCopyPath(), std::string(), 0, NULL, kWorkingFolder);
    ::SetEnvironmentVariableA("WINEDEBUG", cchDebug != 0 ? szDebug : NULL);
    ASSERT_TRUE(bStarted);
    std::vector<HWND> shown;
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::vector<HWND> now = VisibleTopWindows(second.Id());
            shown.insert(shown.end(), now.begin(), now.end());
            return !second.IsRunning();
        },
        kExitWaitMs))
        << "the second installer did not end";
    DWORD dwExitCode = 1;
    ASSERT_TRUE(second.WaitForExit(kExitWaitMs, &dwExitCode));
    EXPECT_EQ(dwExitCode, 0u);
    EXPECT_EQ(shown.size(), 0u) << "the second installer showed a window";
    EXPECT_TRUE(WaitUntil([&] { return !::IsIconic(hWelcome); })) << "the page stayed minimised";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == hWelcome; }))
        << "the running installer's page is not in front";
    EXPECT_TRUE(m_installer.IsRunning());

    std::vector<CTracedName> names = ExpectNamesWithoutNamespace();
    EXPECT_EQ(CountOf(names, "CreateMutexA"), 2u) << "one claim by each installer";
    EXPECT_EQ(CountOf(names, "CreateFileMappingA"), 1u) << "published by the first only";
    EXPECT_GE(CountOf(names, "OpenFileMappingA"), 1u) << "the second did not look it up";
}
