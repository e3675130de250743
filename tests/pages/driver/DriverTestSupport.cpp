#include "tests/pages/driver/DriverTestSupport.h"

using namespace harness;

namespace driver_test {

static BOOL CALLBACK CollectVisibleStandIn(HWND hWnd, LPARAM lParam)
{
    if (::IsWindowVisible(hWnd) && Caption(hWnd) == kStandInCaption)
    {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindStandInWindow()
{
    HWND hFound = NULL;
    ::EnumWindows(CollectVisibleStandIn, reinterpret_cast<LPARAM>(&hFound));
    return hFound;
}

HWND WaitForStandInWindow(DWORD timeoutMs)
{
    HWND hFound = NULL;
    WaitUntil([&] { return (hFound = FindStandInWindow()) != NULL; }, timeoutMs);
    return hFound;
}

static ULONGLONG FileTimeValue(const FILETIME& time)
{
    return ((ULONGLONG)time.dwHighDateTime << 32) | time.dwLowDateTime;
}

ULONGLONG SystemTimeNow()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return FileTimeValue(now);
}

ULONGLONG LastWriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return FileTimeValue(data.ftLastWriteTime);
}

std::string PayloadBytes(int i)
{
    return FileBytes(PayloadFilePath(kDriverPackageFiles[i].pszName));
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return ::lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

void ExpectDriverPackageIn(const std::string& folder)
{
    ULONGLONG nPreviousWrite = 0;
    ULONGLONG nSetupWrite =
        LastWriteTime(folder + "\\" + kDriverPackageFiles[kDriverSetupFile].pszName);
    for (int i = 0; i < kDriverPackageFileCount; ++i)
    {
        const std::string path = folder + "\\" + kDriverPackageFiles[i].pszName;
        EXPECT_EQ(FileSize(path), (long long)kDriverPackageFiles[i].nSize) << path;
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(path, &bytes)) << path;
        EXPECT_TRUE(bytes == PayloadBytes(i)) << path << " differs from payload item " << i + 1;

        ULONGLONG nWrite = LastWriteTime(path);
        EXPECT_GE(nWrite, nPreviousWrite) << path << " was written before the item ahead of it";
        EXPECT_LE(nWrite, nSetupWrite) << path << " was written after Setup.exe";
        nPreviousWrite = nWrite;
    }
}

}  // namespace driver_test
