#include "pages/WelcomePicture.h"

#include <stdlib.h>

// The letters whose mean width gives the horizontal dialog base unit of a font.
static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

static HWND FindPicture(HWND hPage)
{
    for (HWND h = ::GetWindow(hPage, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        char szClass[8];
        if (::GetClassNameA(h, szClass, sizeof(szClass)) > 0 &&
            ::lstrcmpiA(szClass, "Static") == 0 &&
            (::GetWindowLongA(h, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP)
            return h;
    }
    return NULL;
}

// The dialog base units that the page's font would give at 96 DPI: the font of the same point
// size, measured as the dialog manager measures the page's own.
static SIZE BaseUnitsAt96(HWND hPage, HDC hScreen)
{
    SIZE units = {0, 0};
    LOGFONTA font;
    HFONT hPageFont = (HFONT)::SendMessageA(hPage, WM_GETFONT, 0, 0);
    if (hPageFont == NULL || !::GetObjectA(hPageFont, sizeof(font), &font))
        return units;
    int nPoints = ::MulDiv(abs(font.lfHeight), 72, ::GetDeviceCaps(hScreen, LOGPIXELSY));
    font.lfHeight = -::MulDiv(nPoints, 96, 72);
    HFONT hFont = ::CreateFontIndirectA(&font);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hFont);
    TEXTMETRICA metrics;
    if (::GetTextMetricsA(hdc, &metrics) &&
        ::GetTextExtentPoint32A(hdc, kAlphabet, sizeof(kAlphabet) - 1, &units))
    {
        units.cx = (units.cx / 26 + 1) / 2;
        units.cy = metrics.tmHeight;
    }
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::DeleteObject(hFont);
    return units;
}

// A copy of hBitmap, whose size is size, scaled to cx x cy; NULL when it cannot be made.
static HBITMAP ScaledCopy(HDC hScreen, HBITMAP hBitmap, const SIZE& size, int cx, int cy)
{
    HBITMAP hScaled = ::CreateCompatibleBitmap(hScreen, cx, cy);
    HDC hFrom = ::CreateCompatibleDC(hScreen);
    HDC hTo = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOldFrom = ::SelectObject(hFrom, hBitmap);
    HGDIOBJ hOldTo = ::SelectObject(hTo, hScaled);
    // Windows 9x has no HALFTONE (the high bit of the version marks it).
    ::SetStretchBltMode(hTo, (::GetVersion() & 0x80000000) != 0 ? COLORONCOLOR : HALFTONE);
    ::SetBrushOrgEx(hTo, 0, 0, NULL);  // which HALFTONE needs after it is set
    BOOL bDrawn = ::StretchBlt(hTo, 0, 0, cx, cy, hFrom, 0, 0, size.cx, size.cy, SRCCOPY);
    ::SelectObject(hFrom, hOldFrom);
    ::SelectObject(hTo, hOldTo);
    ::DeleteDC(hFrom);
    ::DeleteDC(hTo);
    if (!bDrawn && hScaled != NULL)
    {
        ::DeleteObject(hScaled);
        hScaled = NULL;
    }
    return hScaled;
}

void ShowPictureAtPageScale(HWND hPage)
{
    HWND hPicture = FindPicture(hPage);
    HBITMAP hBitmap = (HBITMAP)::SendMessageA(hPicture, STM_GETIMAGE, IMAGE_BITMAP, 0);
    BITMAP bitmap;
    if (hBitmap == NULL || !::GetObjectA(hBitmap, sizeof(bitmap), &bitmap))
        return;
    RECT units = {0, 0, 4, 8};  // one base unit each way
    ::MapDialogRect(hPage, &units);
    HDC hScreen = ::GetDC(NULL);
    SIZE at96 = BaseUnitsAt96(hPage, hScreen);
    if (at96.cx > 0 && at96.cy > 0 && (units.right != at96.cx || units.bottom != at96.cy))
    {
        // The picture grows by the page's factors, and its control with it either way: a static
        // control that sizes itself to its bitmap (SS_BITMAP's rule, which Wine keeps) does so
        // again; one that keeps its template size (what SS_REALSIZEIMAGE asks for) grows with
        // the page's dialog units already.
        SIZE size = {bitmap.bmWidth, bitmap.bmHeight};
        HBITMAP hScaled =
            ScaledCopy(hScreen, hBitmap, size, ::MulDiv(size.cx, units.right, at96.cx),
                       ::MulDiv(size.cy, units.bottom, at96.cy));
        // The control gives back the bitmap it loaded; the page keeps the new one for good.
        if (hScaled != NULL &&
            ::SendMessageA(hPicture, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hScaled) != 0)
            ::DeleteObject(hBitmap);
    }
    ::ReleaseDC(NULL, hScreen);
}
