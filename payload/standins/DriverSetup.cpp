// Stand-in of the driver setup program "Setup.exe": checks that the driver package beside it is
// complete (every file under its name and with its size), shows what it found and ends with 0
// when the package is complete, 1 otherwise. It installs nothing.
//
// When KAVRINTO_STANDIN_LOG names a file, every start appends one line to it, fields separated
// by tabs and the line ended by CR LF: the program's module path, its current directory, the
// system time as a FILETIME in decimal, its command line as it was given (GetCommandLineA), the
// number of arguments the C runtime found in it after the program's name, and "complete" or
// "incomplete".
#include <windows.h>
#include <stdlib.h>

#include "PackageFiles.h"
#include "payload/standins/StandinCommon.h"
#include "payload/standins/StandinResource.h"

// Appends to pReport one line per package file; TRUE when every file is there with its size.
static BOOL CheckPackage(const char* pszFolder, CTextBuffer* pReport)
{
    BOOL bComplete = TRUE;
    for (int i = 0; i < kPackageFileCount; ++i)
    {
        const CPackageFile& file = kPackageFiles[i];
        char szPath[MAX_PATH + 32];
        ::lstrcpynA(szPath, pszFolder, MAX_PATH);
        ::lstrcatA(szPath, file.pszName);

        pReport->Append(file.pszName);
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!::GetFileAttributesExA(szPath, GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        {
            pReport->Append(": missing\r\n");
            bComplete = FALSE;
            continue;
        }
        ULONGLONG nSize = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
        pReport->Append(": ");
        pReport->AppendNumber(nSize);
        if (nSize == file.nSize)
        {
            pReport->Append(" bytes, ok\r\n");
        }
        else
        {
            pReport->Append(" bytes, expected ");
            pReport->AppendNumber(file.nSize);
            pReport->Append("\r\n");
            bComplete = FALSE;
        }
    }
    return bComplete;
}

// Appends this start's line to the file named by KAVRINTO_STANDIN_LOG, if it is set.
static void AppendStartLog(const char* pszModule, BOOL bComplete)
{
    char szLogPath[MAX_PATH];
    DWORD nLength = ::GetEnvironmentVariableA("KAVRINTO_STANDIN_LOG", szLogPath, sizeof(szLogPath));
    if (nLength == 0 || nLength >= sizeof(szLogPath))
        return;

    char szCurrentDir[MAX_PATH];
    DWORD nDirLength = ::GetCurrentDirectoryA(sizeof(szCurrentDir), szCurrentDir);
    if (nDirLength == 0 || nDirLength >= sizeof(szCurrentDir))
        szCurrentDir[0] = '\0';
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);

    CTextBuffer line;
    line.Append(pszModule);
    line.Append("\t");
    line.Append(szCurrentDir);
    line.Append("\t");
    line.AppendNumber(((ULONGLONG)now.dwHighDateTime << 32) | now.dwLowDateTime);
    line.Append("\t");
    line.Append(::GetCommandLineA());
    line.Append("\t");
    line.AppendNumber(__argc > 1 ? __argc - 1 : 0);
    line.Append(bComplete ? "\tcomplete\r\n" : "\tincomplete\r\n");

    // Appending access: several starts may share one log.
    HANDLE hLog = ::CreateFileA(szLogPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hLog == INVALID_HANDLE_VALUE)
        return;
    DWORD nWritten = 0;
    ::WriteFile(hLog, line.Text(), ::lstrlenA(line.Text()), &nWritten, NULL);
    ::CloseHandle(hLog);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    char szModule[MAX_PATH];
    DWORD nLength = ::GetModuleFileNameA(NULL, szModule, sizeof(szModule));
    if (nLength == 0 || nLength >= sizeof(szModule))
        szModule[0] = '\0';
    // The package folder: the module path up to and with its last backslash.
    char szFolder[MAX_PATH];
    ::lstrcpyA(szFolder, szModule);
    char* pszName = szFolder;
    for (char* p = szFolder; *p != '\0'; p = ::CharNextA(p))
    {
        if (*p == '\\')
            pszName = p + 1;
    }
    *pszName = '\0';

    CTextBuffer report;
    report.Append("Package folder: ");
    report.Append(szFolder);
    report.Append("\r\n\r\n");
    BOOL bComplete = CheckPackage(szFolder, &report);
    AppendStartLog(szModule, bComplete);

    CStandinDialogText texts[] = {
        {IDC_STANDIN_SUMMARY, bComplete ? "The USB driver package is complete."
                                        : "The USB driver package is incomplete."},
        {IDC_STANDIN_DETAILS, report.Text()},
    };
    return RunStandin(hInstance, IDD_STANDIN, texts, 2, bComplete ? 0 : 1);
}
