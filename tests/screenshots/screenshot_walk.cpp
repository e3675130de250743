// Walks the installer's chain as a user does and takes a picture of every page, for the README.
// It runs inside Wine's own virtual desktop (scripts/screenshots starts it there), so that the
// pages show with their captions and frames, and copies the part of the desktop that holds the
// windows of each step into a 24-bit BMP file, which the script turns into a PNG.
//
//   screenshot_walk.exe OUTFOLDER [DPI]
//
// Environment: KAVRINTO_INSTALLER (the built installer, a Unix path) and KAVRINTO_SANDBOX, as for
// the GUI tests. The driver setup stand-in runs without KAVRINTO_STANDIN_EXIT, so its window
// waits for "Close". OUTFOLDER receives welcome.bmp, welcome-korean.bmp (a Korean folder in the
// field), folder-not-full-path.bmp, folder-reserved-name.bmp, folder-too-long.bmp and
// folder-not-made.bmp (the welcome page's box for each reason it refuses a folder),
// folder-browser.bmp, driver.bmp, driver-setup.bmp, access.bmp, rejection.bmp,
// developer-done.bmp, report.bmp (the report of a run whose Setup.exe another program held open)
// and service-done.bmp, and walk.log, which ends with "done" when every picture was taken. With a
// DPI (144 for 150 %), the prefix's display scale is set to it for one walk that takes
// welcome-DPI.bmp, driver-DPI.bmp and access-DPI.bmp, and set back to 96 DPI afterwards.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/support/BuildPayload.h"
#include "tests/support/Files.h"
#include "tests/support/FolderBrowser.h"
#include "tests/support/InstallerProcess.h"
#include "tests/support/InstallerTest.h"
#include "tests/support/MessageBox.h"
#include "tests/support/PageControls.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowDriver.h"

using namespace harness;

namespace {

const char kAccessCode[] = KAVRINTO_EXPECTED_ACCESS_CODE;
const char kRejectionCaption[] = "Passwd Error";
// C:\휴대폰 다운로드 도구 (handset download tool), a folder as a Korean user names it.
const char kKoreanFolder[] =
    "C:\\\xc8\xde\xb4\xeb\xc6\xf9\x20\xb4\xd9\xbf\xee\xb7\xce\xb5\xe5\x20\xb5\xb5\xb1\xb8";

// Folder texts the welcome page refuses, one for each reason its box gives, and the picture of
// each box.
struct CRefusedFolder
{
    const char* pszPicture;
    const char* pszText;
};
const CRefusedFolder kRefusedFolders[] = {
    {"folder-not-full-path", "KAVRINTO"},
    {"folder-reserved-name", "C:\\Tools\\CON\\x"},
    {"folder-too-long",
     "C:\\Tools\\Handset download tool for the service centre\\Version 1.3 of the USB "
     "downloader and its drivers\\Kept here for the technicians of the second floor\\Do not "
     "move or rename this folder\\Firmware images of the handsets kept beside it\\KAVRINTO"},
    {"folder-not-made", "C:\\Tools\\..\\Photos\\a*b"},
};

// Time for a page that has just come up to finish painting before its picture is taken.
const DWORD kSettleMs = 700;
// Desktop around the windows in each picture, in pixels.
const int kMargin = 12;

std::string g_outFolder;
FILE* g_pLog = NULL;

void Log(const std::string& line)
{
    if (g_pLog != NULL)
    {
        fprintf(g_pLog, "%s\n", line.c_str());
        fflush(g_pLog);
    }
}

// A code of four characters that is not this build's access code.
std::string WrongCode()
{
    std::string code = kAccessCode;
    for (size_t i = 0; i < code.size(); ++i)
        code[i] = code[i] == '0' ? '1' : '0';
    return code;
}

// Writes the desktop's pixels inside rect as a bottom-up 24-bit BMP file.
bool SaveDesktopRect(const RECT& rect, const std::string& path)
{
    int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    if (cx <= 0 || cy <= 0)
        return false;
    HDC hScreen = ::GetDC(NULL);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    BITMAPINFO info;
    ZeroMemory(&info, sizeof(info));
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    bool bOk = false;
    if (hBitmap != NULL)
    {
        HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
        bOk = ::BitBlt(hMemory, 0, 0, cx, cy, hScreen, rect.left, rect.top, SRCCOPY) != 0;
        ::GdiFlush();
        ::SelectObject(hMemory, hOld);
    }
    if (bOk)
    {
        DWORD cbRow = ((DWORD)cx * 3 + 3) & ~3u;
        BITMAPFILEHEADER header;
        ZeroMemory(&header, sizeof(header));
        header.bfType = 0x4D42;  // "BM"
        header.bfOffBits = sizeof(header) + sizeof(info.bmiHeader);
        header.bfSize = header.bfOffBits + cbRow * cy;
        FILE* pFile = fopen(path.c_str(), "wb");
        bOk = pFile != NULL && fwrite(&header, sizeof(header), 1, pFile) == 1 &&
              fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, pFile) == 1 &&
              fwrite(pBits, cbRow, cy, pFile) == (size_t)cy;
        if (pFile != NULL)
            bOk = fclose(pFile) == 0 && bOk;
    }
    if (hBitmap != NULL)
        ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    ::ReleaseDC(NULL, hScreen);
    return bOk;
}

// Takes the picture `name` of the given windows once they have painted: the smallest part of
// the desktop that holds them all, with a margin of nMargin pixels. The last window is the one
// the user works in, shown active.
bool Capture(const std::string& name, const std::vector<HWND>& windows, int nMargin = kMargin)
{
    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i] == NULL || !WaitUntil([&] { return IsResponsive(windows[i]); }))
        {
            Log("no window to take for " + name);
            return false;
        }
    ::SetForegroundWindow(windows.back());
    // Wine can leave the active window's caption drawn as inactive (the first window of a
    // process in its virtual desktop): WM_NCACTIVATE repaints it as the active window it is.
    ::PostMessageA(windows.back(), WM_NCACTIVATE, TRUE, 0);
    ::Sleep(kSettleMs);

    RECT area = WindowRect(windows[0]);
    for (size_t i = 1; i < windows.size(); ++i)
    {
        RECT rect = WindowRect(windows[i]);
        ::UnionRect(&area, &area, &rect);
    }
    RECT desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    ::InflateRect(&area, nMargin, nMargin);
    ::IntersectRect(&area, &area, &desktop);

    bool bSaved = SaveDesktopRect(area, g_outFolder + "\\" + name + ".bmp");
    Log((bSaved ? "took " : "could not save ") + name);
    return bSaved;
}

HWND WaitFor(const CInstallerProcess& installer, const char* pszCaption, DWORD timeoutMs = kWaitMs)
{
    HWND hWnd = WaitForVisibleWindow(installer.Id(), pszCaption, timeoutMs);
    if (hWnd == NULL)
        Log(std::string("no window \"") + pszCaption + "\"");
    return hWnd;
}

// The stand-in runs as a process of its own, started by the installer.
HWND WaitForStandIn()
{
    HWND hStandIn = NULL;
    WaitUntil(
        [&] {
            hStandIn = ::FindWindowA(NULL, kStandInCaption);
            return hStandIn != NULL && ::IsWindowVisible(hStandIn);
        },
        kInstallWaitMs);
    if (hStandIn == NULL)
        Log("the driver setup stand-in did not show");
    return hStandIn;
}

// Welcome page and "Next  >>", driver page and "Next  >>", the stand-in until "Close": returns
// the access page once it reacts. With bTakePictures, pictures of each step on the way.
HWND ReachAccessPage(CInstallerProcess& installer, bool bTakePictures)
{
    if (!installer.Start())
    {
        Log("the installer did not start");
        return NULL;
    }
    HWND hWelcome = WaitFor(installer, kWelcomeCaption, 60000);
    if (hWelcome == NULL)
        return NULL;
    if (bTakePictures)
    {
        if (!Capture("welcome", {hWelcome}))
            return NULL;
        // A Korean folder in the field, then the default again for the pictures that follow.
        HWND hFolder = Control(hWelcome, kWelcomeFolder);
        if (!SetControlText(hFolder, kKoreanFolder) ||
            !WaitUntil([&] { return WindowText(hFolder) == kKoreanFolder; }) ||
            !Capture("welcome-korean", {hWelcome}))
            return NULL;
        for (size_t i = 0; i < sizeof(kRefusedFolders) / sizeof(kRefusedFolders[0]); ++i)
        {
            if (!SetControlText(hFolder, kRefusedFolders[i].pszText))
                return NULL;
            ClickButton(hWelcome, kWelcomeNext);
            HWND hRefused = WaitForMessageBoxOwnedBy(hWelcome);
            if (hRefused == NULL || !Capture(kRefusedFolders[i].pszPicture, {hWelcome, hRefused}))
                return NULL;
            ClickButton(hRefused, IDOK);
            if (!WaitUntil([&] { return !::IsWindow(hRefused); }))
                return NULL;
        }
        if (!SetControlText(hFolder, "C:\\KAVRINTO"))
            return NULL;
        ClickButton(hWelcome, kWelcomeBrowse);
        HWND hBrowser = WaitFor(installer, kFolderBrowserCaption);
        // The browser opens on My Computer; the picture shows it with drive C: selected.
        if (hBrowser == NULL || !PickFolderInBrowser(hBrowser, "C:") ||
            !Capture("folder-browser", {hWelcome, hBrowser}))
            return NULL;
        ClickButton(hBrowser, IDCANCEL);
        if (!WaitForWindowGone(installer.Id(), kFolderBrowserCaption))
            return NULL;
    }
    ClickButton(hWelcome, kWelcomeNext);

    HWND hDriver = WaitFor(installer, kDriverCaption);
    if (hDriver == NULL || (bTakePictures && !Capture("driver", {hDriver})))
        return NULL;
    ClickButton(hDriver, kDriverNext);

    HWND hAccess = WaitFor(installer, kAccessCaption);
    HWND hStandIn = WaitForStandIn();
    if (hAccess == NULL || hStandIn == NULL)
        return NULL;
    // The access page is on screen but busy, not yet painted, until the stand-in ends: the
    // picture holds the stand-in's window alone.
    if (bTakePictures && !Capture("driver-setup", {hStandIn}, 0))
        return NULL;
    ClickButton(hStandIn, IDOK);
    if (!WaitUntilReady(hAccess))
    {
        Log("the access page stayed busy");
        return NULL;
    }
    return hAccess;
}

bool EndRun(CInstallerProcess& installer, HWND hDone, int nExit)
{
    ClickButton(hDone, nExit);
    DWORD dwExitCode = 1;
    if (!installer.WaitForExit(kExitWaitMs, &dwExitCode) || dwExitCode != 0)
    {
        Log("the installer did not end with 0 on \"Exit\"");
        return false;
    }
    return true;
}

// First run: every page up to the developer completion page, with the rejection on the way.
bool WalkDeveloperRun()
{
    CInstallerProcess installer;
    HWND hAccess = ReachAccessPage(installer, true);
    if (hAccess == NULL || !Capture("access", {hAccess}))
        return false;

    HWND hCode = Control(hAccess, kAccessCodeField);
    WaitUntilTakesInput(hAccess);
    TypeText(hCode, WrongCode());
    FlushPostedMessages(hAccess);
    ClickButton(hAccess, kAccessIdentify);
    HWND hRejection = WaitFor(installer, kRejectionCaption);
    if (hRejection == NULL || !Capture("rejection", {hAccess, hRejection}))
        return false;
    ClickButton(hRejection, IDOK);
    if (!WaitForWindowGone(installer.Id(), kRejectionCaption))
        return false;

    ReplaceText(hCode, kAccessCode);
    FlushPostedMessages(hAccess);
    ClickButton(hAccess, kAccessIdentify);
    HWND hDone = WaitFor(installer, kDeveloperDoneCaption, kInstallWaitMs);
    return hDone != NULL && Capture("developer-done", {hDone}) &&
           EndRun(installer, hDone, kDeveloperDoneExit);
}

// Second run: the driver package is there from an earlier run, and another program holds its
// Setup.exe open for writing, so that it is not started; the report says how to install the
// drivers before the service-centre completion page.
bool WalkServiceRun()
{
    const std::string setup = "C:\\KAVRINTO\\Driver\\Setup.exe";
    if (!MakeFolders("C:\\KAVRINTO\\Driver") ||
        !WriteFileBytes(setup, FileBytes(PayloadFilePath("Setup.exe"))))
        return false;
    HANDLE hHeld = ::CreateFileA(setup.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (hHeld == INVALID_HANDLE_VALUE)
        return false;
    CInstallerProcess installer;
    bool bDone = false;
    if (installer.Start())
    {
        HWND hWelcome = WaitFor(installer, kWelcomeCaption, 60000);
        ClickButton(hWelcome, kWelcomeNext);
        HWND hDriver = WaitFor(installer, kDriverCaption);
        ClickButton(hDriver, kDriverNext);
        HWND hAccess = WaitFor(installer, kAccessCaption, kInstallWaitMs);
        if (hAccess != NULL && WaitUntilReady(hAccess))
        {
            ClickButton(hAccess, kAccessNext);
            HWND hReport = WaitForMessageBoxOwnedBy(hAccess);
            if (hReport != NULL && Capture("report", {hAccess, hReport}))
            {
                ClickButton(hReport, IDOK);
                HWND hDone = WaitFor(installer, kServiceDoneCaption, kInstallWaitMs);
                bDone = hDone != NULL && Capture("service-done", {hDone}) &&
                        EndRun(installer, hDone, kServiceDoneExit);
            }
        }
    }
    ::CloseHandle(hHeld);
    return bDone;
}

// Sets the display scale of the prefix's user, which every program started after it draws at.
bool SetDisplayDpi(DWORD dwDpi)
{
    HKEY hKey;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, NULL, 0, KEY_SET_VALUE,
                          NULL, &hKey, NULL) != ERROR_SUCCESS)
        return false;
    bool bSet = ::RegSetValueExA(hKey, "LogPixels", 0, REG_DWORD, (const BYTE*)&dwDpi,
                                 sizeof(dwDpi)) == ERROR_SUCCESS;
    ::RegCloseKey(hKey);
    return bSet;
}

// One walk at another display scale: the welcome, driver and access pages, then "Exit".
bool WalkAtScale(const std::string& dpi)
{
    DWORD dwDpi = (DWORD)atoi(dpi.c_str());
    if (dwDpi == 0 || !SetDisplayDpi(dwDpi))
        return false;
    CInstallerProcess installer;
    bool bDone = false;
    if (installer.Start())
    {
        HWND hWelcome = WaitFor(installer, kWelcomeCaption, 60000);
        if (hWelcome != NULL && Capture("welcome-" + dpi, {hWelcome}))
        {
            ClickButton(hWelcome, kWelcomeNext);
            HWND hDriver = WaitFor(installer, kDriverCaption);
            if (hDriver != NULL && Capture("driver-" + dpi, {hDriver}))
            {
                ClickButton(hDriver, kDriverNext);
                HWND hAccess = WaitFor(installer, kAccessCaption);
                HWND hStandIn = WaitForStandIn();
                if (hAccess != NULL && hStandIn != NULL)
                {
                    ClickButton(hStandIn, IDOK);
                    bDone = WaitUntilReady(hAccess) && Capture("access-" + dpi, {hAccess}) &&
                            EndRun(installer, hAccess, kAccessExit);
                }
            }
        }
    }
    return SetDisplayDpi(96) && bDone;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        fprintf(stderr, "usage: screenshot_walk.exe OUTFOLDER [DPI]\n");
        return 2;
    }
    g_outFolder = argv[1];
    // Binary, so that the lines end as the script reads them, in LF.
    g_pLog = fopen((g_outFolder + "\\walk.log").c_str(), "wb");

    bool bDone = argc == 3
                     ? ResetSandbox() && WalkAtScale(argv[2])
                     : ResetSandbox() && WalkDeveloperRun() && ResetSandbox() && WalkServiceRun();
    // Whatever happened, no installer or stand-in is left running.
    ResetSandbox();
    Log(bDone ? "done" : "failed");
    if (g_pLog != NULL)
        fclose(g_pLog);
    return bDone ? 0 : 1;
}
