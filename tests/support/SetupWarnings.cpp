#include "tests/support/SetupWarnings.h"

#include <gtest/gtest.h>

#include "tests/support/MessageBox.h"
#include "tests/support/WindowDriver.h"

namespace harness {

// 설치 폴더는 드라이브 문자로 시작하는 전체 경로로 입력해 주십시오. / 예: C:\KAVRINTO
static const char kNotFullPathLines[] =
    "\xbc\xb3\xc4\xa1 \xc6\xfa\xb4\xf5\xb4\xc2 \xb5\xe5\xb6\xf3\xc0\xcc\xba\xea \xb9\xae\xc0\xda"
    "\xb7\xce \xbd\xc3\xc0\xdb\xc7\xcf\xb4\xc2 \xc0\xfc\xc3\xbc \xb0\xe6\xb7\xce\xb7\xce \xc0\xd4"
    "\xb7\xc2\xc7\xd8 \xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0.\r\n\xbf\xb9: C:\\KAVRINTO\r\n\r\n";
// 폴더 이름으로 쓸 수 없는 이름이 들어 있습니다. / CON, PRN, AUX, NUL, COM1~COM9, LPT1~LPT9와
// 콜론(:)은 폴더 이름에 쓸 수 없습니다.
static const char kReservedNameLines[] =
    "\xc6\xfa\xb4\xf5 \xc0\xcc\xb8\xa7\xc0\xb8\xb7\xce \xbe\xb5 \xbc\xf6 \xbe\xf8\xb4\xc2 \xc0\xcc"
    "\xb8\xa7\xc0\xcc \xb5\xe9\xbe\xee \xc0\xd6\xbd\xc0\xb4\xcf\xb4\xd9.\r\nCON, PRN, AUX, NUL, "
    "COM1~COM9, LPT1~LPT9\xbf\xcd \xc4\xdd\xb7\xd0(:)\xc0\xba \xc6\xfa\xb4\xf5 \xc0\xcc\xb8\xa7"
    "\xbf\xa1 \xbe\xb5 \xbc\xf6 \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.\r\n\r\n";
// 설치 폴더의 경로가 너무 깁니다. / 더 짧은 경로를 입력해 주십시오.
static const char kTooLongLines[] =
    "\xbc\xb3\xc4\xa1 \xc6\xfa\xb4\xf5\xc0\xc7 \xb0\xe6\xb7\xce\xb0\xa1 \xb3\xca\xb9\xab \xb1\xe9"
    "\xb4\xcf\xb4\xd9.\r\n\xb4\xf5 \xc2\xaa\xc0\xba \xb0\xe6\xb7\xce\xb8\xa6 \xc0\xd4\xb7\xc2\xc7"
    "\xd8 \xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0.\r\n\r\n";
// 설치 폴더를 만들 수 없습니다. / 다른 폴더를 선택해 주십시오.
static const char kNotMadeLines[] =
    "\xbc\xb3\xc4\xa1 \xc6\xfa\xb4\xf5\xb8\xa6 \xb8\xb8\xb5\xe9 \xbc\xf6 \xbe\xf8\xbd\xc0\xb4\xcf"
    "\xb4\xd9.\r\n\xb4\xd9\xb8\xa5 \xc6\xfa\xb4\xf5\xb8\xa6 \xbc\xb1\xc5\xc3\xc7\xd8 \xc1\xd6\xbd"
    "\xca\xbd\xc3\xbf\xc0.\r\n\r\n";
// 설치하지 못한 항목이 있습니다. / 디스크 공간과 폴더 권한을 확인한 뒤 다시 설치해 주십시오.
static const char kMissingItems[] =
    "\xbc\xb3\xc4\xa1\xc7\xcf\xc1\xf6 \xb8\xf8\xc7\xd1 \xc7\xd7\xb8\xf1\xc0\xcc \xc0\xd6\xbd\xc0"
    "\xb4\xcf\xb4\xd9.\r\n\xb5\xf0\xbd\xba\xc5\xa9 \xb0\xf8\xb0\xa3\xb0\xfa \xc6\xfa\xb4\xf5 "
    "\xb1\xc7\xc7\xd1\xc0\xbb \xc8\xae\xc0\xce\xc7\xd1 \xb5\xda \xb4\xd9\xbd\xc3 \xbc\xb3\xc4\xa1"
    "\xc7\xd8 \xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0.\r\n\r\n";
// 그 밖의 드라이버 파일 ... 개
static const char kOtherDriverFiles[] =
    "\xb1\xd7 \xb9\xdb\xc0\xc7 \xb5\xe5\xb6\xf3\xc0\xcc\xb9\xf6 \xc6\xc4\xc0\xcf ";
static const char kCount[] = "\xb0\xb3";
// 드라이버가 설치되지 않았습니다. / 다음 프로그램을 관리자 권한으로 실행해 드라이버를 설치해
// 주십시오.
static const char kDriversNotInstalled[] =
    "\xb5\xe5\xb6\xf3\xc0\xcc\xb9\xf6\xb0\xa1 \xbc\xb3\xc4\xa1\xb5\xc7\xc1\xf6 \xbe\xca\xbe\xd2"
    "\xbd\xc0\xb4\xcf\xb4\xd9.\r\n\xb4\xd9\xc0\xbd \xc7\xc1\xb7\xce\xb1\xd7\xb7\xa5\xc0\xbb "
    "\xb0\xfc\xb8\xae\xc0\xda \xb1\xc7\xc7\xd1\xc0\xb8\xb7\xce \xbd\xc7\xc7\xe0\xc7\xd8 \xb5\xe5"
    "\xb6\xf3\xc0\xcc\xb9\xf6\xb8\xa6 \xbc\xb3\xc4\xa1\xc7\xd8 \xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0."
    "\r\n\r\n";

const char kProgramLine[] = "KAVRINTO.exe";
// 바탕 화면 바로 가기
const char kShortcutLine[] = "\xb9\xd9\xc5\xc1 \xc8\xad\xb8\xe9 \xb9\xd9\xb7\xce \xb0\xa1\xb1\xe2";
// Driver\Setup.exe - 다른 프로그램이 사용 중입니다. 그 프로그램을 닫은 뒤 다시 설치해 주십시오.
const char kSetupInUseLine[] =
    "Driver\\Setup.exe - \xb4\xd9\xb8\xa5 \xc7\xc1\xb7\xce\xb1\xd7\xb7\xa5\xc0\xcc "
    "\xbb\xe7\xbf\xeb "
    "\xc1\xdf\xc0\xd4\xb4\xcf\xb4\xd9. \xb1\xd7 \xc7\xc1\xb7\xce\xb1\xd7\xb7\xa5\xc0\xbb \xb4\xdd"
    "\xc0\xba \xb5\xda \xb4\xd9\xbd\xc3 \xbc\xb3\xc4\xa1\xc7\xd8 \xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0.";
// 설정 (레지스트리)
const char kSettingLine[] = "\xbc\xb3\xc1\xa4 (\xb7\xb9\xc1\xf6\xbd\xba\xc6\xae\xb8\xae)";

std::string SystemMessage(DWORD dwError)
{
    char szMessage[1024];
    DWORD nLength = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     NULL, dwError, 0, szMessage, sizeof(szMessage), NULL);
    std::string message(szMessage, nLength);
    while (!message.empty() &&
           (message.back() == '\r' || message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

std::string FolderRefusalText(EFolderRefusal eReason, const std::string& folder, DWORD dwError)
{
    const char* apszLines[] = {kNotFullPathLines, kReservedNameLines, kTooLongLines, kNotMadeLines};
    std::string text = apszLines[eReason] + folder;
    if (eReason == kNotMade && dwError != 0)
    {
        const std::string message = SystemMessage(dwError);
        EXPECT_FALSE(message.empty()) << "the system has no message for error " << dwError;
        text += "\r\n" + message;
    }
    return text;
}

std::string NotInstalledText(const std::vector<std::string>& lines)
{
    std::string text = kMissingItems;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\r\n") + lines[i];
    return text;
}

std::string SetupInUseReportText()
{
    // 설치하지 못한 항목이 있습니다.
    return std::string("\xbc\xb3\xc4\xa1\xc7\xcf\xc1\xf6 \xb8\xf8\xc7\xd1 \xc7\xd7\xb8\xf1\xc0\xcc "
                       "\xc0\xd6\xbd\xc0\xb4\xcf\xb4\xd9.\r\n\r\n") +
           kSetupInUseLine;
}

std::string DriversNotInstalledText(const std::string& setupPath)
{
    return kDriversNotInstalled + setupPath;
}

std::string ReportText(const std::vector<std::string>& lines, const std::string& setupPath)
{
    std::string text = lines.empty() ? std::string() : NotInstalledText(lines);
    if (!setupPath.empty())
        text += (text.empty() ? "" : "\r\n\r\n") + DriversNotInstalledText(setupPath);
    return text;
}

std::string OtherDriverFilesLine(int nOthers)
{
    return kOtherDriverFiles + std::to_string(nOthers) + kCount;
}

std::vector<std::string> DriverFileLines(const std::vector<std::string>& names)
{
    const size_t nNamed = names.size() <= 5 ? names.size() : 4;
    std::vector<std::string> lines;
    for (size_t i = 0; i < nNamed; ++i)
        lines.push_back("Driver\\" + names[i]);
    if (names.size() > nNamed)
        lines.push_back(OtherDriverFilesLine((int)(names.size() - nNamed)));
    return lines;
}

bool ExpectWarningAndClose(HWND hOwner, const std::string& text)
{
    HWND hBox = WaitForMessageBoxOwnedBy(hOwner);
    if (hBox == NULL)
    {
        ADD_FAILURE() << "no message box came";
        return false;
    }
    CMessageBoxView box = ReadMessageBox(hBox);
    EXPECT_EQ(box.caption, "KAVRINTO");
    EXPECT_EQ(box.texts, std::vector<std::string>(1, text));
    EXPECT_EQ(box.buttons, std::vector<int>(1, IDOK)) << "the box offers more than OK";
    // Which icon it is cannot be read from another process: its handle is the process's own.
    EXPECT_TRUE(box.bShowsIcon) << "the box shows no icon";
    if (!ClickButton(hBox, IDOK))
        return false;
    if (!WaitUntil([&] { return !::IsWindow(hBox) || !::IsWindowVisible(hBox); }))
    {
        ADD_FAILURE() << "the box did not close on OK";
        return false;
    }
    return true;
}

}  // namespace harness
