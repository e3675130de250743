#include "pages/InstallReport.h"

#include "engine/InstallFolder.h"
#include "engine/PayloadWriter.h"

// The report's texts, in code page 949.
// "설치하지 못한 항목이 있습니다.\r\n" (some items could not be installed)
static const char kMissingItems[] =
    "\xbc\xb3\xc4\xa1\xc7\xcf\xc1\xf6\x20\xb8\xf8\xc7\xd1\x20\xc7\xd7\xb8\xf1\xc0\xcc\x20\xc0"
    "\xd6\xbd\xc0\xb4\xcf\xb4\xd9\x2e\r\n";
// "디스크 공간과 폴더 권한을 확인한 뒤 다시 설치해 주십시오.\r\n" (check the disk space and the
// folder's permissions, then install again)
static const char kCheckDiskAndPermissions[] =
    "\xb5\xf0\xbd\xba\xc5\xa9\x20\xb0\xf8\xb0\xa3\xb0\xfa\x20\xc6\xfa\xb4\xf5\x20\xb1\xc7\xc7"
    "\xd1\xc0\xbb\x20\xc8\xae\xc0\xce\xc7\xd1\x20\xb5\xda\x20\xb4\xd9\xbd\xc3\x20\xbc\xb3\xc4"
    "\xa1\xc7\xd8\x20\xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0\x2e\r\n";
// " - 다른 프로그램이 사용 중입니다. 그 프로그램을 닫은 뒤 다시 설치해 주십시오." (in use by
// another program; close that program, then install again), after the driver setup program's name
static const char kInUseByAnotherProgram[] =
    " - \xb4\xd9\xb8\xa5 \xc7\xc1\xb7\xce\xb1\xd7\xb7\xa5\xc0\xcc \xbb\xe7\xbf\xeb \xc1\xdf\xc0\xd4"
    "\xb4\xcf\xb4\xd9. \xb1\xd7 \xc7\xc1\xb7\xce\xb1\xd7\xb7\xa5\xc0\xbb \xb4\xdd\xc0\xba \xb5\xda "
    "\xb4\xd9\xbd\xc3 \xbc\xb3\xc4\xa1\xc7\xd8 \xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0.";
// "그 밖의 드라이버 파일 %d개" (so many other driver files)
static const char kOtherDriverFilesFormat[] =
    "\xb1\xd7\x20\xb9\xdb\xc0\xc7\x20\xb5\xe5\xb6\xf3\xc0\xcc\xb9\xf6\x20\xc6\xc4\xc0\xcf\x20"
    "%d\xb0\xb3";
// "바탕 화면 바로 가기" (desktop shortcut)
static const char kShortcut[] = "\xb9\xd9\xc5\xc1\x20\xc8\xad\xb8\xe9\x20\xb9\xd9\xb7\xce\x20"
                                "\xb0\xa1\xb1\xe2";
// "설정 (레지스트리)" (settings, the registry)
static const char kSetting[] = "\xbc\xb3\xc1\xa4\x20(\xb7\xb9\xc1\xf6\xbd\xba\xc6\xae\xb8\xae)";
// "드라이버가 설치되지 않았습니다.\r\n다음 프로그램을 관리자 권한으로 실행해 드라이버를 설치해
// 주십시오.\r\n\r\n" (the drivers were not installed; run the following program as an
// administrator to install them), followed by the driver setup program's path
static const char kDriversNotInstalled[] =
    "\xb5\xe5\xb6\xf3\xc0\xcc\xb9\xf6\xb0\xa1\x20\xbc\xb3\xc4\xa1\xb5\xc7\xc1\xf6\x20\xbe\xca"
    "\xbe\xd2\xbd\xc0\xb4\xcf\xb4\xd9\x2e\r\n"
    "\xb4\xd9\xc0\xbd\x20\xc7\xc1\xb7\xce\xb1\xd7\xb7\xa5\xc0\xbb\x20\xb0\xfc\xb8\xae\xc0\xda"
    "\x20\xb1\xc7\xc7\xd1\xc0\xb8\xb7\xce\x20\xbd\xc7\xc7\xe0\xc7\xd8\x20\xb5\xe5\xb6\xf3\xc0"
    "\xcc\xb9\xf6\xb8\xa6\x20\xbc\xb3\xc4\xa1\xc7\xd8\x20\xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0\x2e"
    "\r\n\r\n";

static const char kCaption[] = "KAVRINTO";

// Appends one line to strText, a line break before every line but the first.
static void AppendLine(CString& strText, BOOL& bFirst, const char* pszLine)
{
    CString strJoined;
    strJoined.Format("%s%s%s", (const char*)strText, bFirst ? "" : "\r\n", pszLine);
    strText = strJoined;
    bFirst = FALSE;
}

static int CountOf(DWORD dwItems)
{
    int nCount = 0;
    for (; dwItems != 0; dwItems &= dwItems - 1)
        ++nCount;
    return nCount;
}

// The missing driver files by name, in table order; past kMaxNamedDriverFiles, the last line
// counts the ones not named.
static void AppendDriverFiles(CString& strText, BOOL& bFirst, DWORD dwMissing)
{
    const int nMissing = CountOf(dwMissing);
    const int nNamed = nMissing <= kMaxNamedDriverFiles ? nMissing : kMaxNamedDriverFiles - 1;
    int nListed = 0;
    for (int i = 0; i < kDriverPackageItemCount && nListed < nNamed; ++i)
    {
        if (!(dwMissing & (1u << i)))
            continue;
        // Named by its place below the install folder.
        AppendLine(strText, bFirst, PayloadPathIn(kDriverFolderName, g_payloadTable[i]));
        ++nListed;
    }
    if (nMissing > nNamed)
    {
        CString strLine;
        strLine.Format(kOtherDriverFilesFormat, nMissing - nNamed);
        AppendLine(strText, bFirst, strLine);
    }
}

// What could not be installed: the first sentence, the hint to check the disk and the folder's
// permissions unless a Setup.exe in use is all, and one line per missing thing; empty when
// nothing is missing. A Setup.exe that another program holds open or runs gets a line of its own
// with its remedy, also when it is whole.
static CString NotInstalledText(const InstallReport& report)
{
    CString strText;
    DWORD dwDriverFiles = report.dwDriverFilesMissing;
    if (report.bDriverSetupInUse)
        dwDriverFiles &= ~(1u << kDriverSetupItem);
    const BOOL bOthers = dwDriverFiles != 0 || report.bProgramMissing || report.bShortcutMissing ||
                         report.bSettingNotStored;
    if (!bOthers && !report.bDriverSetupInUse)
        return strText;
    strText.Format("%s%s\r\n", kMissingItems, bOthers ? kCheckDiskAndPermissions : "");
    BOOL bFirst = TRUE;
    AppendDriverFiles(strText, bFirst, dwDriverFiles);
    if (report.bDriverSetupInUse)
    {
        CString strLine;
        strLine.Format(
            "%s%s", (const char*)PayloadPathIn(kDriverFolderName, g_payloadTable[kDriverSetupItem]),
            kInUseByAnotherProgram);
        AppendLine(strText, bFirst, strLine);
    }
    if (report.bProgramMissing)
        AppendLine(strText, bFirst, PayloadFileName(g_payloadTable[kMainProgramItem]));
    if (report.bShortcutMissing)
        AppendLine(strText, bFirst, kShortcut);
    if (report.bSettingNotStored)
        AppendLine(strText, bFirst, kSetting);
    return strText;
}

CString InstallReportText(const InstallReport& report, const char* pszInstallFolder)
{
    CString strText = NotInstalledText(report);
    // A package that is not whole is never set up: installing again is the remedy then, and
    // the lines above say so. A whole one can be set up by hand, unless another program holds
    // its Setup.exe.
    if (report.bDriverSetupNotStarted && report.dwDriverFilesMissing == 0 &&
        !report.bDriverSetupInUse)
    {
        CString strSetup =
            PayloadPathIn(DriverFolderOf(pszInstallFolder), g_payloadTable[kDriverSetupItem]);
        CString strJoined;
        strJoined.Format("%s%s%s%s", (const char*)strText, strText.IsEmpty() ? "" : "\r\n\r\n",
                         kDriversNotInstalled, (const char*)strSetup);
        strText = strJoined;
    }
    return strText;
}

void ShowInstallReport(HWND hOwner, const InstallReport& report, const char* pszInstallFolder)
{
    CString strText = InstallReportText(report, pszInstallFolder);
    if (!strText.IsEmpty())
        AfxMessageBox(hOwner, strText, kCaption, MB_OK | MB_ICONWARNING);
}
