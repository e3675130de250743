// The DLL search restricted at start-up (app/SafeDllLoading.cpp), inside the test process: the
// later calls' lookup (afx/afxlatercalls.h) answers with stand-ins that note each call and leave
// this process's search alone, for systems of every kind: with the call that restricts the
// search to the system folder, without it, with it failing, on Windows Vista, where it is passed
// over, and with neither call.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "afx/afxlatercalls.h"
#include "app/SafeDllLoading.h"
#include "tests/support/CaseNames.h"

namespace {

struct CSearchRow
{
    const char* pszName;
    DWORD dwPlatformId, dwMajor, dwMinor;
    bool bHasDefaultDirectories;  // SetDefaultDllDirectories, which may fail
    bool bDefaultDirectoriesSucceed;
    bool bHasDllDirectory;  // SetDllDirectoryA
    const char* apszCalls[2];
};

const char kSystemFolderOnly[] = "SetDefaultDllDirectories(0x00000800)";
const char kNoCurrentDirectory[] = "SetDllDirectoryA(\"\")";

const CSearchRow kSearchRows[] = {
    {"Windows10", VER_PLATFORM_WIN32_NT, 10, 0, true, true, true, {kSystemFolderOnly}},
    {"Windows7WithTheUpdate", VER_PLATFORM_WIN32_NT, 6, 1, true, true, true, {kSystemFolderOnly}},
    {"Windows7WithoutTheUpdate",
     VER_PLATFORM_WIN32_NT,
     6,
     1,
     false,
     false,
     true,
     {kNoCurrentDirectory}},
    {"SystemFolderOnlyRefused",
     VER_PLATFORM_WIN32_NT,
     6,
     1,
     true,
     false,
     true,
     {kSystemFolderOnly, kNoCurrentDirectory}},
    // The shell link object cannot be created there once the search is the system folder alone.
    {"WindowsVistaWithTheUpdate",
     VER_PLATFORM_WIN32_NT,
     6,
     0,
     true,
     true,
     true,
     {kNoCurrentDirectory}},
    {"WindowsXP", VER_PLATFORM_WIN32_NT, 5, 1, false, false, true, {kNoCurrentDirectory}},
    {"Windows2000", VER_PLATFORM_WIN32_NT, 5, 0, false, false, false, {}},
    {"Windows98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, false, false, false, {}},
};

void PrintTo(const CSearchRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

const CSearchRow* s_pRow = NULL;
std::vector<std::string> s_calls;

BOOL WINAPI NoteSetDefaultDllDirectories(DWORD dwFlags)
{
    char szCall[64];
    wsprintfA(szCall, "SetDefaultDllDirectories(0x%08lX)", dwFlags);
    s_calls.push_back(szCall);
    return s_pRow->bDefaultDirectoriesSucceed;
}

BOOL WINAPI NoteSetDllDirectory(LPCSTR pszPath)
{
    s_calls.push_back(std::string("SetDllDirectoryA(\"") + pszPath + "\")");
    return TRUE;
}

// The calls the row's system has, in kernel32.dll alone.
FARPROC RowsLookup(const char* pszModule, const char* pszName)
{
    if (std::string(pszModule) != "kernel32.dll")
        return NULL;
    if (s_pRow->bHasDefaultDirectories && std::string(pszName) == "SetDefaultDllDirectories")
        return (FARPROC)(void*)NoteSetDefaultDllDirectories;
    if (s_pRow->bHasDllDirectory && std::string(pszName) == "SetDllDirectoryA")
        return (FARPROC)(void*)NoteSetDllDirectory;
    return NULL;
}

class DllSearchTest : public ::testing::TestWithParam<CSearchRow>
{
protected:
    void SetUp() override
    {
        s_pRow = &GetParam();
        s_calls.clear();
        AfxSetLaterCallLookup(RowsLookup);
    }
    void TearDown() override { AfxSetLaterCallLookup(NULL); }
};

}  // namespace

TEST_P(DllSearchTest, RestrictsTheSearchAsTheSystemAllows)
{
    const CSearchRow& row = GetParam();
    OSVERSIONINFOA system;
    ZeroMemory(&system, sizeof(system));
    system.dwOSVersionInfoSize = sizeof(system);
    system.dwPlatformId = row.dwPlatformId;
    system.dwMajorVersion = row.dwMajor;
    system.dwMinorVersion = row.dwMinor;

    RestrictDllSearchPathOn(system);

    std::vector<std::string> expected;
    for (const char* pszCall : row.apszCalls)
        if (pszCall != NULL)
            expected.push_back(pszCall);
    EXPECT_EQ(s_calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Systems, DllSearchTest, ::testing::ValuesIn(kSearchRows),
                         harness::CaseName());
