// The pages and boxes at every display scale from 100 % to 200 %: the prefix's DPI (HKCU\Control
// Panel\Desktop, LogPixels) is set before each installer starts, and one row per DPI walks both
// routes, looking at the welcome, driver, access and completion pages, the refusal of a folder,
// the rejection of a code and the folder browser. Every control lies inside its page, no two
// controls overlap that do not at 96 DPI, each static text fits its control in the page's font,
// the welcome picture keeps its 96-DPI share of the page within 4 %, and the browser opens at
// (700, 500) scaled by DPI / 96, moved just enough to lie on the screen; at 96 DPI the picture's
// pixels, once painted and on the screen, are those of the bitmap unchanged. A second table shows
// in Wine's relay trace the filter the picture is scaled with on Windows NT and on Windows 98, and
// that at 96 DPI it is not.
// Sizes are read as window rectangles: a GDI handle of another process is no use under Wine.
#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/CaseNames.h"
#include "tests/support/ChainTest.h"

using namespace harness;
using namespace chain;

namespace {

const char kDesktopKey[] = "Control Panel\\Desktop";
const char kLogPixels[] = "LogPixels";
const char kRejectionCaption[] = "Passwd Error";

// One control as the test sees it: where it is in its page's client area, and its text when it
// is a static text.
struct CControl
{
    std::string className;
    RECT rect;  // in the page's client coordinates
    bool bStaticText;
    std::string text;
    DWORD dwStyle;
};

// A page or a box: its client size and its controls in window order.
struct CLayout
{
    SIZE client;
    std::vector<CControl> controls;
};

// What one walk at one DPI saw, by the name of each page or box, the browser's place, and at
// 96 DPI the pixels inside the welcome picture's control as the screen shows them.
struct CWalk
{
    std::map<std::string, CLayout> layouts;
    RECT browser;
    SIZE picture;
    std::string picturePixels;  // top-down rows of blue, green, red
};

bool SetPrefixDpi(DWORD dwDpi)
{
    return WriteRegValue(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, REG_DWORD,
                         std::string((const char*)&dwDpi, sizeof(dwDpi)));
}

CLayout LayoutOf(HWND hWindow)
{
    CLayout layout;
    RECT client;
    ::GetClientRect(hWindow, &client);
    layout.client.cx = client.right;
    layout.client.cy = client.bottom;
    POINT origin = {0, 0};
    ::ClientToScreen(hWindow, &origin);
    for (HWND h = ::GetWindow(hWindow, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        if (!::IsWindowVisible(h))
            continue;
        CControl control;
        control.className = ClassName(h);
        control.rect = WindowRect(h);
        ::OffsetRect(&control.rect, -origin.x, -origin.y);
        control.dwStyle = Style(h);
        DWORD dwType = control.dwStyle & SS_TYPEMASK;
        control.bStaticText =
            _stricmp(control.className.c_str(), "Static") == 0 && dwType <= SS_RIGHT;
        if (control.bStaticText)
            control.text = WindowText(h);
        layout.controls.push_back(control);
    }
    return layout;
}

// The pixels that draw puts into a 24-bit bitmap of the given size, selected into a memory
// device context: top-down rows of blue, green and red bytes; empty when draw fails.
std::string DrawnPixels(const SIZE& size, const std::function<BOOL(HDC)>& draw)
{
    BITMAPINFO info;
    ZeroMemory(&info, sizeof(info));
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    HDC hdc = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    std::string pixels;
    if (hBitmap != NULL && draw(hdc))
    {
        ::GdiFlush();
        size_t cbRow = ((size_t)size.cx * 3 + 3) & ~(size_t)3;
        for (LONG y = 0; y < size.cy; ++y)
            pixels.append((const char*)pBits + y * cbRow, (size_t)size.cx * 3);
    }
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::DeleteObject(hBitmap);
    return pixels;
}

// The screen's pixels inside hWnd's client area, whose size goes to *pSize.
std::string ClientPixels(HWND hWnd, SIZE* pSize)
{
    RECT client;
    ::GetClientRect(hWnd, &client);
    POINT origin = {0, 0};
    ::ClientToScreen(hWnd, &origin);
    *pSize = {client.right, client.bottom};
    return DrawnPixels(*pSize, [&](HDC hdc) {
        HDC hScreen = ::GetDC(NULL);
        BOOL bDrawn =
            ::BitBlt(hdc, 0, 0, client.right, client.bottom, hScreen, origin.x, origin.y, SRCCOPY);
        ::ReleaseDC(NULL, hScreen);
        return bDrawn;
    });
}

// The welcome picture as the build drew it, unchanged, drawn into a control's client area of
// the given size as the static control draws its bitmap (stretched to it, in the device
// context's own stretch mode).
std::string UnchangedPicturePixels(const SIZE& size)
{
    std::string path = UnixPathToWindows(GetEnv("KAVRINTO_BUILD_DIR") + "/art/welcome.bmp");
    HBITMAP hPicture =
        (HBITMAP)::LoadImageA(NULL, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    BITMAP picture;
    if (hPicture == NULL || !::GetObjectA(hPicture, sizeof(picture), &picture))
        return std::string();
    std::string pixels = DrawnPixels(size, [&](HDC hdc) {
        HDC hFrom = ::CreateCompatibleDC(NULL);
        HGDIOBJ hOld = ::SelectObject(hFrom, hPicture);
        BOOL bDrawn = ::StretchBlt(hdc, 0, 0, size.cx, size.cy, hFrom, 0, 0, picture.bmWidth,
                                   picture.bmHeight, SRCCOPY);
        ::SelectObject(hFrom, hOld);
        ::DeleteDC(hFrom);
        return bDrawn;
    });
    ::DeleteObject(hPicture);
    return pixels;
}

std::string RectText(const RECT& rect)
{
    char sz[80];
    wsprintfA(sz, "(%ld, %ld)-(%ld, %ld)", rect.left, rect.top, rect.right, rect.bottom);
    return sz;
}

// The screen's pixels inside the welcome picture's control, whose client size goes to *pSize,
// once the control has painted and the screen shows the bitmap unchanged there; the last seen
// when that does not come within kWaitMs. WaitUntilReady sees only the page paint, and the page's
// thread paints the picture after it; Wine then puts a thread's painting on the screen when the
// thread next waits for messages. Under load the screen showed the page's background there.
std::string PicturePixelsOnceShown(HWND hPicture, SIZE* pSize)
{
    RECT client;
    ::GetClientRect(hPicture, &client);
    const std::string expected = UnchangedPicturePixels({client.right, client.bottom});
    std::string pixels;
    WaitUntil([&] {
        // A paint still to come would draw over what the screen shows now.
        bool bPainted = !::GetUpdateRect(hPicture, NULL, FALSE);
        pixels = ClientPixels(hPicture, pSize);
        return bPainted && !expected.empty() && pixels == expected;
    });
    return pixels;
}

// Where two pictures of one size (top-down rows of blue, green, red) differ: how many pixels,
// the rectangle around them and the first of them in both; empty when they are the same.
std::string PixelDifference(const SIZE& size, const std::string& seen, const std::string& expected)
{
    const size_t cbPicture = (size_t)size.cx * size.cy * 3;
    if (seen.size() != cbPicture || expected.size() != cbPicture)
    {
        char sz[120];
        wsprintfA(sz, "%lu bytes seen and %lu expected for %ld x %ld pixels",
                  (unsigned long)seen.size(), (unsigned long)expected.size(), size.cx, size.cy);
        return sz;
    }
    long nDiffering = 0;
    RECT around = {size.cx, size.cy, 0, 0};
    size_t nFirst = 0;
    for (size_t n = 0; n < cbPicture; n += 3)
    {
        if (seen.compare(n, 3, expected, n, 3) == 0)
            continue;
        if (nDiffering++ == 0)
            nFirst = n;
        LONG x = (LONG)(n / 3 % size.cx), y = (LONG)(n / 3 / size.cx);
        around = {std::min(around.left, x), std::min(around.top, y), std::max(around.right, x + 1),
                  std::max(around.bottom, y + 1)};
    }
    if (nDiffering == 0)
        return std::string();
    const unsigned char* pSeen = (const unsigned char*)seen.data() + nFirst;
    const unsigned char* pExpected = (const unsigned char*)expected.data() + nFirst;
    char sz[240];
    wsprintfA(sz,
              "%ld of its %ld x %ld pixels differ, within %s; the first at (%ld, %ld) is "
              "#%02x%02x%02x, the bitmap's #%02x%02x%02x",
              nDiffering, size.cx, size.cy, RectText(around).c_str(), (long)(nFirst / 3 % size.cx),
              (long)(nFirst / 3 / size.cx), pSeen[2], pSeen[1], pSeen[0], pExpected[2],
              pExpected[1], pExpected[0]);
    return sz;
}

// Saves a picture (top-down rows of blue, green, red) as a 24-bit bitmap file.
bool SavePicture(const std::string& path, const SIZE& size, const std::string& pixels)
{
    if (pixels.size() != (size_t)size.cx * size.cy * 3)
        return false;
    const DWORD cbRow = ((DWORD)size.cx * 3 + 3) & ~3u;
    BITMAPFILEHEADER file;
    ZeroMemory(&file, sizeof(file));
    BITMAPINFOHEADER info;
    ZeroMemory(&info, sizeof(info));
    file.bfType = 0x4d42;  // "BM"
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + cbRow * size.cy;
    info.biSize = sizeof(info);
    info.biWidth = size.cx;
    info.biHeight = size.cy;  // bottom-up, the form every viewer reads
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::string bytes((const char*)&file, sizeof(file));
    bytes.append((const char*)&info, sizeof(info));
    for (LONG y = size.cy - 1; y >= 0; --y)
    {
        bytes.append(pixels, (size_t)y * size.cx * 3, (size_t)size.cx * 3);
        bytes.append(cbRow - (size_t)size.cx * 3, '\0');
    }
    return WriteFileBytes(path, bytes);
}

// The font of the pages at a DPI: "돋움" (Dotum), 10 points, as the dialog manager makes it.
HFONT PageFont(DWORD dwDpi)
{
    return ::CreateFontW(-::MulDiv(10, dwDpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, 0, 0, 0, 0, L"\xb3cb\xc6c0");
}

// The font of the message boxes at a DPI: the system's message font, which Wine keeps for 96 DPI
// and scales.
HFONT MessageFont(DWORD dwDpi)
{
    NONCLIENTMETRICSA metrics;
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    metrics.lfMessageFont.lfHeight = ::MulDiv(metrics.lfMessageFont.lfHeight, dwDpi, 96);
    return ::CreateFontIndirectA(&metrics.lfMessageFont);
}

// The extent of a static text laid out as the static control lays it out, in its width.
SIZE TextExtent(HFONT hFont, const CControl& control)
{
    HDC hdc = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hdc, hFont);
    RECT rect = {0, 0, control.rect.right - control.rect.left, 0};
    UINT uFormat = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
    if (control.dwStyle & SS_NOPREFIX)
        uFormat |= DT_NOPREFIX;
    ::DrawTextA(hdc, control.text.c_str(), (int)control.text.size(), &rect, uFormat);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    SIZE size = {rect.right, rect.bottom};
    return size;
}

}  // namespace

struct CScaleRow
{
    const char* pszName;
    DWORD dwDpi;
};

const CScaleRow kScaleRows[] = {
    {"Dpi96", 96},
    {"Dpi120", 120},
    {"Dpi144", 144},
    {"Dpi192", 192},
};

class DisplayScaleTest : public ChainTest, public ::testing::WithParamInterface<CScaleRow>
{
protected:
    // The prefix's display scale as it was, put back after the test.
    CRegistryValueSnapshot m_logPixels{HKEY_CURRENT_USER, kDesktopKey, kLogPixels};

    // Both routes at one DPI: the developer route with the refusal, the browser and the
    // rejection on the way, then the service-centre route.
    bool Walk(DWORD dwDpi, CWalk* pWalk)
    {
        if (!SetPrefixDpi(dwDpi))
        {
            ADD_FAILURE() << "the prefix's LogPixels cannot be set";
            return false;
        }
        HWND hWelcome = StartAtWelcome();
        if (hWelcome == NULL)
            return false;
        pWalk->layouts["welcome page"] = LayoutOf(hWelcome);
        HWND hPicture = NULL;
        for (HWND hChild : ChildWindows(hWelcome))
            if (_stricmp(ClassName(hChild).c_str(), "Static") == 0 &&
                (Style(hChild) & SS_TYPEMASK) == SS_BITMAP)
                hPicture = hChild;
        if (hPicture == NULL || !WaitUntilReady(hWelcome, kWaitMs))
        {
            ADD_FAILURE() << "no welcome picture on screen";
            return false;
        }
        if (dwDpi == 96)
            pWalk->picturePixels = PicturePixelsOnceShown(hPicture, &pWalk->picture);

        // The real mouse on "Browse" where the scaled page shows it.
        if (!WaitUntilTakesInput(hWelcome) || !RealClicks(Control(hWelcome, kWelcomeBrowse), 1))
            return false;
        HWND hBrowser = WaitForVisibleWindow(m_installer.Id(), kFolderBrowserCaption);
        if (hBrowser == NULL || !WaitUntilResponsive(hBrowser, kWaitMs))
        {
            ADD_FAILURE() << "the folder browser did not open";
            return false;
        }
        pWalk->browser = WindowRect(hBrowser);
        if (!EndBrowsing(hBrowser, NULL) ||
            !WaitForWindowGone(m_installer.Id(), kFolderBrowserCaption) ||
            !TypeWelcomeFolder(hWelcome, "KAVRINTO") || !ClickButton(hWelcome, kWelcomeNext))
            return false;
        HWND hRefusal = WaitForMessageBoxOwnedBy(hWelcome);
        if (hRefusal == NULL)
        {
            ADD_FAILURE() << "no refusal of a folder that is no full path";
            return false;
        }
        pWalk->layouts["refusal box"] = LayoutOf(hRefusal);
        ClickButton(hRefusal, IDOK);
        if (!WaitUntil([&] { return !::IsWindow(hRefusal); }))
            return false;

        HWND hDriver = WalkToDriverPage(hWelcome, kDefaultFolder);
        if (hDriver == NULL)
            return false;
        pWalk->layouts["driver page"] = LayoutOf(hDriver);
        HWND hAccess = WalkToAccessPage(hDriver);
        if (hAccess == NULL)
            return false;
        pWalk->layouts["access page"] = LayoutOf(hAccess);
        std::string wrong = AccessCode() == "0000" ? "1111" : "0000";
        if (!TypeCode(hAccess, wrong) || !ClickButton(hAccess, kAccessIdentify))
            return false;
        HWND hRejection = WaitForVisibleWindow(m_installer.Id(), kRejectionCaption);
        if (hRejection == NULL)
        {
            ADD_FAILURE() << "no rejection of a wrong code";
            return false;
        }
        pWalk->layouts["rejection box"] = LayoutOf(hRejection);
        ClickButton(hRejection, IDOK);
        if (!WaitForWindowGone(m_installer.Id(), kRejectionCaption) ||
            !TypeCode(hAccess, AccessCode()))
            return false;
        HWND hDone = Choose(hAccess, DeveloperRoute());
        if (hDone == NULL)
            return false;
        pWalk->layouts["developer completion page"] = LayoutOf(hDone);
        m_installer.Kill();
        if (!ResetSandbox())
            return false;

        hAccess = ReachAccessPage();
        hDone = hAccess != NULL ? Choose(hAccess, ServiceRoute()) : NULL;
        if (hDone == NULL)
            return false;
        pWalk->layouts["service-centre completion page"] = LayoutOf(hDone);
        m_installer.Kill();
        return ResetSandbox();
    }

    // The walk at 96 DPI, the reference of every row; made once per program, by the first row
    // that needs it.
    const CWalk* At96()
    {
        static CWalk s_walk;
        static bool s_bWalked = false;
        if (!s_bWalked)
        {
            if (!Walk(96, &s_walk))
                return NULL;
            s_bWalked = true;
        }
        return &s_walk;
    }
};

TEST_P(DisplayScaleTest, PagesAndBoxesKeepTheirLayout)
{
    const CScaleRow& row = GetParam();
    const CWalk* pAt96 = At96();
    ASSERT_TRUE(pAt96 != NULL) << "no walk at 96 DPI";
    CWalk walk;
    if (row.dwDpi == 96)
        walk = *pAt96;
    else
        ASSERT_TRUE(Walk(row.dwDpi, &walk));

    HFONT hPageFont = PageFont(row.dwDpi);
    HFONT hMessageFont = MessageFont(row.dwDpi);
    ASSERT_EQ(walk.layouts.size(), pAt96->layouts.size());
    for (const auto& entry : walk.layouts)
    {
        const std::string& name = entry.first;
        const CLayout& layout = entry.second;
        const CLayout& at96 = pAt96->layouts.at(name);
        ASSERT_EQ(layout.controls.size(), at96.controls.size()) << name;
        bool bBox = name.find("box") != std::string::npos;
        RECT page = {0, 0, layout.client.cx, layout.client.cy};
        for (size_t i = 0; i < layout.controls.size(); ++i)
        {
            const CControl& control = layout.controls[i];
            RECT inside;
            ::IntersectRect(&inside, &control.rect, &page);
            EXPECT_TRUE(::EqualRect(&inside, &control.rect))
                << name << ": control " << i << " (" << control.className << " \"" << control.text
                << "\") at " << RectText(control.rect) << " outside the client " << layout.client.cx
                << " x " << layout.client.cy;
            for (size_t j = i + 1; j < layout.controls.size(); ++j)
            {
                RECT both;
                if (::IntersectRect(&both, &at96.controls[i].rect, &at96.controls[j].rect))
                    continue;
                EXPECT_FALSE(::IntersectRect(&both, &control.rect, &layout.controls[j].rect))
                    << name << ": controls " << i << " (" << control.className << ") at "
                    << RectText(control.rect) << " and " << j << " ("
                    << layout.controls[j].className << ") at " << RectText(layout.controls[j].rect)
                    << " overlap, not at 96 DPI";
            }
            if (!control.bStaticText || control.text.empty())
                continue;
            SIZE extent = TextExtent(bBox ? hMessageFont : hPageFont, control);
            EXPECT_LE(extent.cx, control.rect.right - control.rect.left)
                << name << ": \"" << control.text << "\" is wider than its control";
            EXPECT_LE(extent.cy, control.rect.bottom - control.rect.top)
                << name << ": \"" << control.text << "\" is " << extent.cy
                << " pixels high in a control of " << control.rect.bottom - control.rect.top;
        }
    }
    ::DeleteObject(hPageFont);
    ::DeleteObject(hMessageFont);

    // The welcome picture: its control's share of the page's width and height.
    const CLayout& welcome = walk.layouts.at("welcome page");
    const CLayout& welcome96 = pAt96->layouts.at("welcome page");
    for (size_t i = 0; i < welcome.controls.size(); ++i)
    {
        if ((welcome.controls[i].dwStyle & SS_TYPEMASK) != SS_BITMAP ||
            _stricmp(welcome.controls[i].className.c_str(), "Static") != 0)
            continue;
        const RECT& picture = welcome.controls[i].rect;
        const RECT& picture96 = welcome96.controls[i].rect;
        double shares[2][2] = {{(double)(picture.right - picture.left) / welcome.client.cx,
                                (double)(picture96.right - picture96.left) / welcome96.client.cx},
                               {(double)(picture.bottom - picture.top) / welcome.client.cy,
                                (double)(picture96.bottom - picture96.top) / welcome96.client.cy}};
        const char* apszAxis[2] = {"width", "height"};
        for (int n = 0; n < 2; ++n)
            EXPECT_NEAR(shares[n][0] / shares[n][1], 1.0, 0.04)
                << "the picture fills " << shares[n][0] * 100 << " % of the page's " << apszAxis[n]
                << ", " << shares[n][1] * 100 << " % at 96 DPI";
    }

    // At 100 % the picture shows as the control shows the bitmap unchanged, every pixel.
    if (row.dwDpi == 96)
    {
        const std::string expected = UnchangedPicturePixels(walk.picture);
        const std::string difference = PixelDifference(walk.picture, walk.picturePixels, expected);
        if (!difference.empty())
        {
            // Both pictures into the sandbox folder, which a failed test leaves, for a look.
            const std::string folder = GetEnv("KAVRINTO_SANDBOX");
            const std::string seenPath = folder + "/welcome-picture-seen.bmp";
            const std::string expectedPath = folder + "/welcome-picture-expected.bmp";
            SavePicture(UnixPathToWindows(seenPath), walk.picture, walk.picturePixels);
            SavePicture(UnixPathToWindows(expectedPath), walk.picture, expected);
            ADD_FAILURE() << "the welcome picture on the screen did not become the unchanged "
                             "bitmap within "
                          << kWaitMs << " ms: " << difference << " (saved as " << seenPath
                          << " beside " << expectedPath << ")";
        }
    }

    // The browser: (700, 500) scaled, moved left and up only as far as the screen needs.
    RECT desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    RECT work;
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    const RECT& browser = walk.browser;
    LONG cx = browser.right - browser.left, cy = browser.bottom - browser.top;
    LONG x = ::MulDiv(700, row.dwDpi, 96), y = ::MulDiv(500, row.dwDpi, 96);
    if (x + cx > work.right)
        x = work.right - cx > work.left ? work.right - cx : work.left;
    if (y + cy > work.bottom)
        y = work.bottom - cy > work.top ? work.bottom - cy : work.top;
    EXPECT_EQ(browser.left, x) << "the browser at " << RectText(browser);
    EXPECT_EQ(browser.top, y) << "the browser at " << RectText(browser);
    RECT onScreen;
    ::IntersectRect(&onScreen, &browser, &desktop);
    EXPECT_TRUE(::EqualRect(&onScreen, &browser))
        << "the browser at " << RectText(browser) << " leaves the screen " << RectText(desktop);
}

INSTANTIATE_TEST_SUITE_P(Scales, DisplayScaleTest, ::testing::ValuesIn(kScaleRows), CaseName());

// The filter the welcome picture is scaled with, as Wine's relay trace of the installer's calls
// shows it: none at 96 DPI, where the picture is not touched; HALFTONE on Windows NT and
// COLORONCOLOR on a prefix set to Windows 98 (HKCU\Software\Wine "Version" "win98"), which has no
// HALFTONE.
struct CFilterRow
{
    const char* pszName;
    DWORD dwDpi;
    const char* pszWindowsVersion;  // NULL: the prefix's own (an NT)
    int nStretchMode;               // 0: no scaling at all
};

const CFilterRow kFilterRows[] = {
    {"NoneAt96Dpi", 96, NULL, 0},
    {"HalftoneOnWindowsNt", 144, NULL, HALFTONE},
    {"ColorOnColorOnWindows98", 144, "win98", COLORONCOLOR},
};

class PictureFilterTest : public ChainTest, public ::testing::WithParamInterface<CFilterRow>
{
protected:
    // The prefix's display scale as it was, put back after the test.
    CRegistryValueSnapshot m_logPixels{HKEY_CURRENT_USER, kDesktopKey, kLogPixels};

    CRegistryValueSnapshot m_version{HKEY_CURRENT_USER, "Software\\Wine", "Version"};
    CRegistryValueSnapshot m_relayInclude{HKEY_CURRENT_USER, "Software\\Wine\\Debug",
                                          "RelayInclude"};
};

// The arguments of each traced call of function after byte nFrom, as the trace writes them.
std::vector<std::string> TracedArguments(const std::string& trace, size_t nFrom,
                                         const std::string& function)
{
    std::vector<std::string> calls;
    for (const std::string& rest : TracedLinesAfter(trace, nFrom, "Call gdi32." + function + "("))
        calls.push_back(rest.substr(0, rest.find(')')));
    return calls;
}

TEST_P(PictureFilterTest, PictureIsScaledWithTheSystemsFilter)
{
    const CFilterRow& row = GetParam();
    const std::string tracePath = WineTracePath();
    ASSERT_FALSE(tracePath.empty()) << "KAVRINTO_WINE_TRACE names no trace file";
    const long long nFrom = FileSize(tracePath);
    ASSERT_GE(nFrom, 0) << "no trace file " << tracePath;
    ASSERT_TRUE(SetPrefixDpi(row.dwDpi));
    if (row.pszWindowsVersion != NULL)
    {
        ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, "Software\\Wine", "Version", REG_SZ,
                                  StoredText(row.pszWindowsVersion)));
    }
    ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, "Software\\Wine\\Debug", "RelayInclude", REG_SZ,
                              StoredText("gdi32.SetStretchBltMode;gdi32.StretchBlt")));
    std::vector<std::string> environment = StandInEnvironment("auto");
    environment.push_back("WINEDEBUG=+relay");
    HWND hWelcome = StartAtWelcome(environment);
    ASSERT_TRUE(hWelcome != NULL);
    ASSERT_TRUE(ClickButton(hWelcome, kWelcomeExit));
    DWORD dwExitCode = 1;
    ASSERT_TRUE(m_installer.WaitForExit(kExitWaitMs, &dwExitCode));

    std::string trace;
    ASSERT_TRUE(ReadFileBytes(tracePath, &trace));
    std::vector<std::string> modes = TracedArguments(trace, (size_t)nFrom, "SetStretchBltMode");
    std::vector<std::string> stretches = TracedArguments(trace, (size_t)nFrom, "StretchBlt");
    if (row.nStretchMode == 0)
    {
        EXPECT_TRUE(modes.empty()) << "SetStretchBltMode(" << modes[0] << ") at 96 DPI";
        EXPECT_TRUE(stretches.empty()) << "StretchBlt(" << stretches[0] << ") at 96 DPI";
        return;
    }
    ASSERT_EQ(modes.size(), 1u) << "the stretch mode is not set once";
    char szMode[16];
    wsprintfA(szMode, ",%08x", row.nStretchMode);
    EXPECT_NE(modes[0].find(szMode), std::string::npos) << "SetStretchBltMode(" << modes[0] << ")";
    EXPECT_EQ(stretches.size(), 1u) << "the picture is not drawn once, scaled";
}

INSTANTIATE_TEST_SUITE_P(Systems, PictureFilterTest, ::testing::ValuesIn(kFilterRows), CaseName());
