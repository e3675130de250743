// The installer's two warning boxes, as the tests expect them: the welcome page's refusal of a
// folder it cannot install into, and the access page's report of what a run could not do. Both
// have the caption "KAVRINTO", the warning icon and only OK; the texts are code page 949.
//
//   harness::ExpectWarningAndClose(hWelcome, harness::FolderRefusedText("D:\\A<B"));
//   harness::ExpectWarningAndClose(hAccess, harness::NotInstalledText(
//       {"Driver\\vlm_bus.sys", harness::kProgramLine}));
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// "설치 폴더를 만들 수 없습니다.\r\n다른 폴더를 선택해 주십시오.\r\n\r\n" and the folder.
std::string FolderRefusedText(const std::string& folder);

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

// Waits for a message box owned by hOwner, expects it to be the installer's warning with text,
// and closes it with OK. False (with recorded failures) when no box came or it did not close.
bool ExpectWarningAndClose(HWND hOwner, const std::string& text);

}  // namespace harness
