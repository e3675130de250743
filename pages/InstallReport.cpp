#include "pages/InstallReport.h"

// The report's texts, in code page 949.
// "설치하지 못한 항목이 있습니다.\r\n디스크 공간과 폴더 권한을 확인한 뒤 다시 설치해 주십시오.\r\n\r\n"
// (some items could not be installed; check the disk space and the folder's permissions, then
// install again)
static const char kMissingItems[] =
    "\xbc\xb3\xc4\xa1\xc7\xcf\xc1\xf6\x20\xb8\xf8\xc7\xd1\x20\xc7\xd7\xb8\xf1\xc0\xcc\x20\xc0"
    "\xd6\xbd\xc0\xb4\xcf\xb4\xd9\x2e\r\n"
    "\xb5\xf0\xbd\xba\xc5\xa9\x20\xb0\xf8\xb0\xa3\xb0\xfa\x20\xc6\xfa\xb4\xf5\x20\xb1\xc7\xc7"
    "\xd1\xc0\xbb\x20\xc8\xae\xc0\xce\xc7\xd1\x20\xb5\xda\x20\xb4\xd9\xbd\xc3\x20\xbc\xb3\xc4"
    "\xa1\xc7\xd8\x20\xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0\x2e\r\n\r\n";
// "드라이버 파일 %d개" (driver files, so many)
static const char kDriverFilesFormat[] =
    "\xb5\xe5\xb6\xf3\xc0\xcc\xb9\xf6\x20\xc6\xc4\xc0\xcf\x20%d\xb0\xb3";
// "드라이버 설치 프로그램 (Setup.exe)" (driver setup program)
static const char kDriverSetup[] =
    "\xb5\xe5\xb6\xf3\xc0\xcc\xb9\xf6\x20\xbc\xb3\xc4\xa1\x20\xc7\xc1\xb7\xce\xb1\xd7\xb7\xa5"
    "\x20(Setup.exe)";
static const char kProgram[] = "KAVRINTO.exe";
// "바탕 화면 바로 가기" (desktop shortcut)
static const char kShortcut[] = "\xb9\xd9\xc5\xc1\x20\xc8\xad\xb8\xe9\x20\xb9\xd9\xb7\xce\x20"
                                "\xb0\xa1\xb1\xe2";
// "설정 (레지스트리)" (settings, the registry)
static const char kSetting[] = "\xbc\xb3\xc1\xa4\x20(\xb7\xb9\xc1\xf6\xbd\xba\xc6\xae\xb8\xae)";

static const char kCaption[] = "KAVRINTO";

// Appends one line to strText, a line break before every line but the first.
static void AppendLine(CString& strText, BOOL& bFirst, const char* pszLine)
{
    CString strJoined;
    strJoined.Format("%s%s%s", (const char*)strText, bFirst ? "" : "\r\n", pszLine);
    strText = strJoined;
    bFirst = FALSE;
}

CString MissingItemsText(const InstallReport& report)
{
    CString strText;
    if (report.nDriverFilesMissing == 0 && !report.bDriverSetupNotStarted &&
        !report.bProgramMissing && !report.bShortcutMissing && !report.bSettingNotStored)
        return strText;
    strText = kMissingItems;
    BOOL bFirst = TRUE;
    if (report.nDriverFilesMissing > 0)
    {
        CString strLine;
        strLine.Format(kDriverFilesFormat, report.nDriverFilesMissing);
        AppendLine(strText, bFirst, strLine);
    }
    if (report.bDriverSetupNotStarted)
        AppendLine(strText, bFirst, kDriverSetup);
    if (report.bProgramMissing)
        AppendLine(strText, bFirst, kProgram);
    if (report.bShortcutMissing)
        AppendLine(strText, bFirst, kShortcut);
    if (report.bSettingNotStored)
        AppendLine(strText, bFirst, kSetting);
    return strText;
}

void ShowMissingItems(HWND hOwner, const InstallReport& report)
{
    CString strText = MissingItemsText(report);
    if (!strText.IsEmpty())
        AfxMessageBox(hOwner, strText, kCaption, MB_OK | MB_ICONWARNING);
}
