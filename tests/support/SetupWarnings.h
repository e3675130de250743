// The installer's two warning boxes, as the tests expect them: the welcome page's refusal of a
// folder it cannot install into, and the access page's report of what a run could not do. Both
// have the caption "KAVRINTO", the warning icon and only OK; the texts are code page 949.
//
//   harness::ExpectWarningAndClose(hWelcome, harness::FolderRefusalText(harness::kNotFullPath,
//       "KAVRINTO"));
//   harness::ExpectWarningAndClose(hAccess, harness::NotInstalledText(
//       {"Driver\\vlm_bus.sys", harness::kProgramLine}));
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// Why the welcome page refuses a folder, one box text for each reason.
enum EFolderRefusal
{
    kNotFullPath,  // "설치 폴더는 드라이브 문자로 시작하는 전체 경로로 입력해 주십시오.\r\n예:
                   // C:\\KAVRINTO\r\n\r\n"
    kReservedName,  // "폴더 이름으로 쓸 수 없는 이름이 들어 있습니다.\r\nCON, PRN, AUX, NUL,
        // COM1~COM9, LPT1~LPT9와 콜론(:)은 폴더 이름에 쓸 수 없습니다.\r\n\r\n"
    kPathTooLong,  // "설치 폴더의 경로가 너무 깁니다.\r\n더 짧은 경로를 입력해 주십시오.\r\n\r\n"
    kNotMade  // "설치 폴더를 만들 수 없습니다.\r\n다른 폴더를 선택해 주십시오.\r\n\r\n"
};

// The refusal's first lines for eReason and the folder; for kNotMade with an error code, then
// "\r\n" and the system's own message for it (FormatMessageA, its line break dropped).
std::string FolderRefusalText(EFolderRefusal eReason, const std::string& folder, DWORD dwError = 0);

// The system's message for dwError as the installer shows it: without the line break that ends
// it. Empty when the system has none.
std::string SystemMessage(DWORD dwError);

// "설치하지 못한 항목이 있습니다.\r\n디스크 공간과 폴더 권한을 확인한 뒤 다시 설치해
// 주십시오.\r\n\r\n"
// and the lines, "\r\n" between them.
std::string NotInstalledText(const std::vector<std::string>& lines);

// "드라이버가 설치되지 않았습니다.\r\n다음 프로그램을 관리자 권한으로 실행해 드라이버를 설치해
// 주십시오.\r\n\r\n" and the path of the driver setup program.
std::string DriversNotInstalledText(const std::string& setupPath);

// The whole report: NotInstalledText(lines) when lines are given, DriversNotInstalledText when
// setupPath is given, both with a blank line between them. Empty when neither is.
std::string ReportText(const std::vector<std::string>& lines, const std::string& setupPath);

// The lines that name missing driver files, given their names in the package's order: each as
// "Driver\NAME" up to five; of more, four and "그 밖의 드라이버 파일 N개" for the rest.
std::vector<std::string> DriverFileLines(const std::vector<std::string>& names);
std::string OtherDriverFilesLine(int nOthers);  // "그 밖의 드라이버 파일 N개"
extern const char kProgramLine[];               // "KAVRINTO.exe"
extern const char kShortcutLine[];              // "바탕 화면 바로 가기"
extern const char kSettingLine[];               // "설정 (레지스트리)"
// "Driver\Setup.exe - 다른 프로그램이 사용 중입니다. 그 프로그램을 닫은 뒤 다시 설치해 주십시오."
extern const char kSetupInUseLine[];

// The report of a run whose one missing thing is a Setup.exe that another program holds open or
// runs: "설치하지 못한 항목이 있습니다.\r\n\r\n" and kSetupInUseLine, without the hint on disk
// space and permissions.
std::string SetupInUseReportText();

// Waits for a message box owned by hOwner, expects it to be the installer's warning with text,
// and closes it with OK. False (with recorded failures) when no box came or it did not close.
bool ExpectWarningAndClose(HWND hOwner, const std::string& text);

}  // namespace harness
