#include "pages/BrowseForFolder.h"

#include <shlobj.h>
#include <string.h>

#include "afx/afx.h"
#include "engine/PathLimits.h"

// The browser's four Korean texts, in code page 949.
// "파일 저장 위치를 선택하세요.." (choose the location for saving files)
static const char kBrowseTitle[] =
    "\xc6\xc4\xc0\xcf\x20\xc0\xfa\xc0\xe5\x20\xc0\xa7\xc4\xa1\xb8\xa6\x20\xbc\xb1\xc5\xc3\xc7"
    "\xcf\xbc\xbc\xbf\xe4\x2e\x2e";
// "폴더 선택" (folder selection)
static const char kBrowseCaption[] = "\xc6\xfa\xb4\xf5\x20\xbc\xb1\xc5\xc3";
// "디렉토리가 존재하지 않습니다. 다른 폴더를 선택하십시오.." (the directory does not exist;
// choose another folder)
static const char kNoSuchFolder[] =
    "\xb5\xf0\xb7\xba\xc5\xe4\xb8\xae\xb0\xa1\x20\xc1\xb8\xc0\xe7\xc7\xcf\xc1\xf6\x20\xbe\xca"
    "\xbd\xc0\xb4\xcf\xb4\xd9\x2e\x20\xb4\xd9\xb8\xa5\x20\xc6\xfa\xb4\xf5\xb8\xa6\x20\xbc\xb1"
    "\xc5\xc3\xc7\xcf\xbd\xca\xbd\xc3\xbf\xc0\x2e\x2e";
// "경고" (warning)
static const char kWarningCaption[] = "\xb0\xe6\xb0\xed";

// The browser's top-left corner on the screen at 96 DPI (100 %), where the screen has room for
// it; at another display scale the same place in the screen's pixels.
static const LONG kBrowserX = 700, kBrowserY = 500;

// Browser flags: status text, edit box, validation of typed names, new dialog style.
static const UINT kBrowseFlags = BIF_STATUSTEXT | BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE;

int BrowseInstallFolder(HWND hwndOwner, char* pszPath, HWND* phBrowser)
{
    // The browser needs COM in a single-threaded apartment while it and its item lists live.
    CScopedComInit com;
    CAutoTaskMem<ITEMIDLIST> pidlRoot;
    if (FAILED(::SHGetSpecialFolderLocation(hwndOwner, CSIDL_DRIVES, &pidlRoot.m_p)))
        pidlRoot.m_p = NULL;  // the shell then roots the tree at the desktop

    BROWSEINFOA bi;
    memset(&bi, 0, sizeof(bi));
    bi.hwndOwner = hwndOwner;
    bi.pidlRoot = pidlRoot.m_p;
    bi.lpszTitle = kBrowseTitle;
    bi.ulFlags = kBrowseFlags;
    bi.lpfn = BrowseFolderCallback;
    bi.lParam = (LPARAM)phBrowser;

    CAutoTaskMem<ITEMIDLIST> pidlChosen(::SHBrowseForFolderA(&bi));
    if (pidlChosen.m_p == NULL)
        return 0;
    // An item without a file-system path (My Computer itself), or one whose path does not end
    // inside the buffer, leaves the buffer empty.
    if (!::SHGetPathFromIDListA(pidlChosen.m_p, pszPath) || !HoldsTerminatedPath(pszPath))
        pszPath[0] = '\0';
    return 1;
}

// Where the browser goes: (700, 500) scaled by the screen's DPI / 96 when the whole browser fits
// there in the work area of the monitor it lands on, otherwise left and up just enough to fit
// (the work area's top-left corner for a browser larger than the work area).
static POINT BrowserPlace(HWND hwnd)
{
    HDC hScreen = ::GetDC(NULL);
    int nDpi = hScreen != NULL ? ::GetDeviceCaps(hScreen, LOGPIXELSX) : 0;
    ::ReleaseDC(NULL, hScreen);
    if (nDpi <= 0)
        nDpi = 96;
    POINT place = {::MulDiv(kBrowserX, nDpi, 96), ::MulDiv(kBrowserY, nDpi, 96)};
    RECT rect;
    if (!::GetWindowRect(hwnd, &rect))
        return place;
    LONG cx = rect.right - rect.left;
    LONG cy = rect.bottom - rect.top;
    RECT wanted = {place.x, place.y, place.x + cx, place.y + cy};
    RECT work;
    if (!AfxGetWorkAreaNear(wanted, &work))
        return place;
    if (wanted.right > work.right)
        place.x = work.right - cx > work.left ? work.right - cx : work.left;
    if (wanted.bottom > work.bottom)
        place.y = work.bottom - cy > work.top ? work.bottom - cy : work.top;
    return place;
}

int CALLBACK BrowseFolderCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData)
{
    (void)lParam;
    switch (uMsg)
    {
    case BFFM_INITIALIZED:
    {
        if (lpData != 0)
            *(HWND*)lpData = hwnd;
        ::SetWindowTextA(hwnd, kBrowseCaption);
        POINT place = BrowserPlace(hwnd);
        ::SetWindowPos(hwnd, NULL, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return 0;
    }
    case BFFM_SELCHANGED:
        // OK stays usable for every selection, also one without a file-system path.
        ::SendMessageA(hwnd, BFFM_ENABLEOK, 0, 1);
        return 0;
    case BFFM_VALIDATEFAILEDA:
        AfxMessageBox(hwnd, kNoSuchFolder, kWarningCaption, MB_OK);
        return 1;  // keeps the browser open
    }
    return 0;
}
