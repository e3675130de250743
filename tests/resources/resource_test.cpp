// The built installer's resources, read from the image as data: the five dialog templates
// control by control, the welcome picture and the program icon. A template that drifts from the
// tables below fails here.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Sandbox.h"

namespace {

const WORD kKorean = MAKELANGID(LANG_KOREAN, SUBLANG_DEFAULT);  // 1042

// The dialog font "돋움" in UTF-16.
const wchar_t kDialogFont[] = L"\xB3CB\xC6C0";

// One control as a template stores it. The class is a name; the predefined classes that a
// template names by number (0x80 Button, 0x81 Edit, 0x82 Static) are given by that name. A text
// that is a resource number is "#<number>".
struct CControlTemplate
{
    int nId;
    std::wstring cls;
    std::wstring text;
    short x, y, cx, cy;
    DWORD dwStyle;
    DWORD dwExStyle;
};

struct CDialogTemplate
{
    bool bExtended;
    WORD wVersion, wSignature;  // DIALOGEX only: 1 and 0xFFFF
    DWORD dwHelpId;
    DWORD dwStyle, dwExStyle;
    short x, y, cx, cy;
    std::wstring menu, cls, caption;
    WORD wPointSize;
    WORD wWeight;   // DIALOGEX only
    BYTE bItalic;   // DIALOGEX only
    BYTE bCharSet;  // DIALOGEX only
    std::wstring font;
    std::vector<CControlTemplate> controls;
    bool bExtraData;  // a control carries creation data
    bool bTruncated;  // the resource ended inside the template
};

// Reads a template from its resource bytes.
class CTemplateReader
{
public:
    CTemplateReader(const BYTE* pData, size_t cbData) : m_pData(pData), m_cbData(cbData), m_at(0),
                                                        m_bTruncated(false) {}

    WORD Word() { return (WORD)(Byte() | (Byte() << 8)); }
    DWORD Dword() { return Word() | ((DWORD)Word() << 16); }
    short Short() { return (short)Word(); }
    BYTE Byte()
    {
        if (m_at >= m_cbData)
        {
            m_bTruncated = true;
            return 0;
        }
        return m_pData[m_at++];
    }
    // A text or a number: 0x0000 is none, 0xFFFF a number, anything else a terminated text.
    std::wstring TextOrNumber(bool bPredefinedClass)
    {
        WORD first = Word();
        if (first == 0xFFFF)
        {
            WORD number = Word();
            if (bPredefinedClass && number == 0x80)
                return L"Button";
            if (bPredefinedClass && number == 0x81)
                return L"Edit";
            if (bPredefinedClass && number == 0x82)
                return L"Static";
            return L"#" + std::to_wstring(number);
        }
        std::wstring text;
        for (WORD ch = first; ch != 0 && !m_bTruncated; ch = Word())
            text += (wchar_t)ch;
        return text;
    }
    std::wstring Text()
    {
        std::wstring text;
        for (WORD ch = Word(); ch != 0 && !m_bTruncated; ch = Word())
            text += (wchar_t)ch;
        return text;
    }
    void AlignToDword() { m_at = (m_at + 3) & ~(size_t)3; }
    void Skip(size_t cb) { m_at += cb; }
    bool Truncated() const { return m_bTruncated || m_at > m_cbData; }

private:
    const BYTE* m_pData;
    size_t m_cbData;
    size_t m_at;
    bool m_bTruncated;
};

CDialogTemplate ParseDialog(const BYTE* pData, size_t cbData)
{
    CTemplateReader in(pData, cbData);
    CDialogTemplate dlg = CDialogTemplate();
    WORD first = in.Word();
    WORD second = in.Word();
    dlg.bExtended = first == 1 && second == 0xFFFF;
    WORD cControls;
    if (dlg.bExtended)
    {
        dlg.wVersion = first;
        dlg.wSignature = second;
        dlg.dwHelpId = in.Dword();
        dlg.dwExStyle = in.Dword();
        dlg.dwStyle = in.Dword();
    }
    else
    {
        dlg.dwStyle = first | ((DWORD)second << 16);
        dlg.dwExStyle = in.Dword();
    }
    cControls = in.Word();
    dlg.x = in.Short();
    dlg.y = in.Short();
    dlg.cx = in.Short();
    dlg.cy = in.Short();
    dlg.menu = in.TextOrNumber(false);
    dlg.cls = in.TextOrNumber(false);
    dlg.caption = in.Text();
    if (dlg.dwStyle & DS_SETFONT)
    {
        dlg.wPointSize = in.Word();
        if (dlg.bExtended)
        {
            dlg.wWeight = in.Word();
            dlg.bItalic = in.Byte();
            dlg.bCharSet = in.Byte();
        }
        dlg.font = in.Text();
    }
    for (WORD i = 0; i < cControls && !in.Truncated(); ++i)
    {
        in.AlignToDword();
        CControlTemplate control = CControlTemplate();
        if (dlg.bExtended)
        {
            in.Dword();  // help identifier
            control.dwExStyle = in.Dword();
            control.dwStyle = in.Dword();
        }
        else
        {
            control.dwStyle = in.Dword();
            control.dwExStyle = in.Dword();
        }
        control.x = in.Short();
        control.y = in.Short();
        control.cx = in.Short();
        control.cy = in.Short();
        control.nId = dlg.bExtended ? (int)in.Dword() : (short)in.Word();
        control.cls = in.TextOrNumber(true);
        control.text = in.TextOrNumber(false);
        WORD cbExtra = in.Word();
        dlg.bExtraData = dlg.bExtraData || cbExtra != 0;
        in.Skip(cbExtra);
        dlg.controls.push_back(control);
    }
    dlg.bTruncated = in.Truncated();
    return dlg;
}

// The built installer, loaded as data: nothing of it runs.
class ResourceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string image = harness::UnixPathToWindows(harness::GetEnv("KAVRINTO_INSTALLER"));
        s_hImage = ::LoadLibraryExA(image.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    }
    static void TearDownTestSuite()
    {
        if (s_hImage != NULL)
            ::FreeLibrary(s_hImage);
        s_hImage = NULL;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_hImage != NULL) << "cannot load $KAVRINTO_INSTALLER as data";
    }

    static BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD wLanguage, LONG_PTR lParam)
    {
        reinterpret_cast<std::vector<WORD>*>(lParam)->push_back(wLanguage);
        return TRUE;
    }

    // Every language under which the image stores the resource.
    static std::vector<WORD> Languages(LPCSTR pszType, int nName)
    {
        std::vector<WORD> languages;
        ::EnumResourceLanguagesA(s_hImage, pszType, MAKEINTRESOURCEA(nName), CollectLanguage,
                                 reinterpret_cast<LONG_PTR>(&languages));
        return languages;
    }

    // The bytes of a resource, under any language when wLanguage is 0.
    static std::string Bytes(LPCSTR pszType, int nName, WORD wLanguage = 0)
    {
        HRSRC hInfo = wLanguage != 0
                          ? ::FindResourceExA(s_hImage, pszType, MAKEINTRESOURCEA(nName), wLanguage)
                          : ::FindResourceA(s_hImage, MAKEINTRESOURCEA(nName), pszType);
        if (hInfo == NULL)
            return std::string();
        HGLOBAL hData = ::LoadResource(s_hImage, hInfo);
        const char* pData = hData != NULL ? (const char*)::LockResource(hData) : NULL;
        return pData != NULL ? std::string(pData, ::SizeofResource(s_hImage, hInfo))
                             : std::string();
    }

    static HMODULE s_hImage;
};

HMODULE ResourceTest::s_hImage = NULL;

const DWORD kChild = WS_CHILD | WS_VISIBLE;
const DWORD kPushButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
const DWORD kGroupBox = kChild | BS_GROUPBOX;
const DWORD kLabel = kChild | SS_LEFT | WS_GROUP;
const DWORD kMessageField =
    kChild | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_CENTER | ES_READONLY | ES_AUTOHSCROLL;

struct CExpectedDialog
{
    int nId;
    bool bExtended;
    DWORD dwStyle;
    DWORD dwExStyle;
    const wchar_t* pszCaption;
    std::vector<CControlTemplate> controls;
};

const CExpectedDialog kDialogs[] = {
    {102, true, 0x90C008C0, WS_EX_APPWINDOW, L"KAVRINTO Setup - Welcome!!",
     {
         {1001, L"Button", L"Exit", 230, 167, 45, 15, kPushButton, 0},
         {1002, L"Button", L"Next  >>", 182, 167, 45, 15, kPushButton, 0},
         {1003, L"Edit", L"", 139, 6, 133, 34,
          kChild | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_CENTER | ES_READONLY, 0},
         {1013, L"Edit", L"", 142, 104, 91, 13,
          kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
         {1014, L"Button", L"Browse", 237, 104, 30, 13, kPushButton, 0},
         {-1, L"Button", L"Searching Program Install Path", 135, 86, 138, 40, kGroupBox, 0},
         {-1, L"Static",
          L"Select the folder to install the program in. \nIf you don't select another folder, "
          L"it will be installed in 'C:\\KAVRINTO'.",
          139, 47, 132, 33, kLabel, 0},
         {-1, L"Static", L"#135", 7, 7, 75, 171,
          kChild | SS_BITMAP | SS_REALSIZEIMAGE | WS_BORDER, WS_EX_DLGMODALFRAME},
     }},
    {129, false, 0x80C008C0, 0, L"KAVRINTO - Driver Setup",
     {
         {1002, L"Button", L"Next  >>", 180, 167, 45, 15, kPushButton, 0},
         {1003, L"Button", L"Exit", 230, 167, 45, 15, kPushButton, 0},
         {-1, L"Static", L"After sellecting the location to save, push the 'next' button.", 13,
          122, 205, 12, kLabel, 0},
         {1013, L"Edit", L"", 20, 86, 243, 15,
          kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, 0},
         {-1, L"Button", L"Driver file Path", 8, 69, 266, 45, kGroupBox, 0},
         {-1, L"Static",
          L"If you push the 'Next' button, the screen to install  the driver appears.", 14, 36,
          224, 8, kLabel, 0},
         {-1, L"Button", L"", 7, 2, 268, 57, kGroupBox | BS_FLAT, 0},
         {1016, L"Static", L"", 13, 14, 220, 8, kLabel, 0},
     }},
    {130, false, 0x80C008C0, 0, L"KAVRINTO - Password",
     {
         {1003, L"Edit", L"", 52, 85, 87, 15,
          kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 0},
         {1004, L"Button", L"Identify && Next >>", 148, 85, 84, 15, kPushButton, 0},
         {1005, L"Button", L"Next  >>", 180, 167, 45, 15, kPushButton, 0},
         {1006, L"Button", L"Exit", 230, 167, 45, 15, kPushButton, 0},
         {-1, L"Button", L"Passward :", 7, 69, 268, 45, kGroupBox, 0},
         {-1, L"Static", L"Passward Certification", 18, 11, 74, 8, kLabel, 0},
         {-1, L"Static",
          L"If you want to install this for 'Service Center', push(click) the 'next' button.",
          18, 23, 243, 8, kLabel, 0},
         {-1, L"Static",
          L"If you want to install this for 'developer', enter the password and push(click) "
          L"\nthe 'Identify' button.",
          18, 36, 250, 16, kLabel, 0},
         {-1, L"Button", L"", 7, 3, 268, 56, kGroupBox | BS_FLAT, 0},
     }},
    {131, false, 0x80C008C0, 0, L"KAVRINTO Success !!!",
     {
         {1003, L"Button", L"Exit", 230, 167, 45, 15, kPushButton, 0},
         {1010, L"Edit", L"", 7, 40, 268, 109, kMessageField, 0},
         {-1, L"Static", L"KAVRINTO Install Complete", 13, 18, 106, 10, kLabel, 0},
     }},
    {132, false, 0x80C008C0, 0, L"KAVRINTO - Setup success!!",
     {
         {-1, L"Static", L"KAVRINTO Install Complete", 14, 19, 101, 10, kLabel, 0},
         {1003, L"Edit", L"", 11, 34, 264, 121, kMessageField, 0},
         {1011, L"Button", L"Exit", 230, 167, 45, 15, kPushButton, 0},
     }},
};

void PrintTo(const CExpectedDialog& dialog, std::ostream* pOut)
{
    *pOut << "template " << dialog.nId;
}

std::string Hex(DWORD dw)
{
    char sz[16];
    wsprintfA(sz, "0x%08lX", dw);
    return sz;
}

}  // namespace

class DialogTemplateTest : public ResourceTest,
                           public ::testing::WithParamInterface<CExpectedDialog>
{
};

TEST_P(DialogTemplateTest, MatchesItsTable)
{
    const CExpectedDialog& expected = GetParam();
    EXPECT_EQ(Languages(RT_DIALOG, expected.nId), std::vector<WORD>(1, kKorean));
    std::string bytes = Bytes(RT_DIALOG, expected.nId, kKorean);
    ASSERT_FALSE(bytes.empty()) << "no template " << expected.nId << " under language 1042";
    CDialogTemplate dlg = ParseDialog((const BYTE*)bytes.data(), bytes.size());
    ASSERT_FALSE(dlg.bTruncated);

    EXPECT_EQ(dlg.bExtended, expected.bExtended) << "template form";
    if (dlg.bExtended)
    {
        EXPECT_EQ(dlg.wVersion, 1);
        EXPECT_EQ(dlg.wSignature, 0xFFFF);
        EXPECT_EQ(dlg.dwHelpId, 0u);
        EXPECT_EQ(dlg.wWeight, 0);
        EXPECT_EQ(dlg.bItalic, 0);
        EXPECT_EQ(dlg.bCharSet, DEFAULT_CHARSET);
    }
    EXPECT_EQ(Hex(dlg.dwStyle), Hex(expected.dwStyle)) << "style";
    EXPECT_EQ(Hex(dlg.dwExStyle), Hex(expected.dwExStyle)) << "extended style";
    EXPECT_EQ(dlg.x, 0);
    EXPECT_EQ(dlg.y, 0);
    EXPECT_EQ(dlg.cx, 282);
    EXPECT_EQ(dlg.cy, 189);
    EXPECT_EQ(dlg.menu, L"") << "a menu";
    EXPECT_EQ(dlg.cls, L"") << "a window class of its own";
    EXPECT_EQ(dlg.caption, expected.pszCaption);
    EXPECT_EQ(dlg.wPointSize, 10);
    EXPECT_EQ(dlg.font, kDialogFont);
    EXPECT_FALSE(dlg.bExtraData) << "a control carries creation data";

    ASSERT_EQ(dlg.controls.size(), expected.controls.size());
    for (size_t i = 0; i < dlg.controls.size(); ++i)
    {
        const CControlTemplate& is = dlg.controls[i];
        const CControlTemplate& should = expected.controls[i];
        SCOPED_TRACE("control #" + std::to_string(i + 1));
        EXPECT_EQ(is.nId, should.nId);
        EXPECT_EQ(::lstrcmpiW(is.cls.c_str(), should.cls.c_str()), 0)
            << "class is " << ::testing::PrintToString(is.cls);
        EXPECT_EQ(is.text, should.text);
        EXPECT_EQ(is.x, should.x);
        EXPECT_EQ(is.y, should.y);
        EXPECT_EQ(is.cx, should.cx);
        EXPECT_EQ(is.cy, should.cy);
        EXPECT_EQ(Hex(is.dwStyle), Hex(should.dwStyle)) << "style";
        EXPECT_EQ(Hex(is.dwExStyle), Hex(should.dwExStyle)) << "extended style";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, DialogTemplateTest, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<CExpectedDialog>& info) {
                             return "Template" + std::to_string(info.param.nId);
                         });

TEST_F(ResourceTest, WelcomePictureIsAnUncompressedPortraitOf24Bits)
{
    std::string bytes = Bytes(RT_BITMAP, 135);
    ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    memcpy(&header, bytes.data(), sizeof(header));
    EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header.biWidth, 204);
    EXPECT_EQ(header.biHeight, 272);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, (DWORD)BI_RGB);
    // Rows of 204 pixels of 3 bytes, each padded to a multiple of 4 bytes.
    EXPECT_EQ(bytes.size(), sizeof(BITMAPINFOHEADER) + 612u * 272u);
}

#pragma pack(push, 2)
struct CIconDirEntry
{
    BYTE bWidth, bHeight, bColorCount, bReserved;
    WORD wPlanes, wBitCount;
    DWORD dwBytesInRes;
    WORD nId;
};
#pragma pack(pop)

TEST_F(ResourceTest, ProgramIconHasTwoSixteenColourImages)
{
    std::string group = Bytes(RT_GROUP_ICON, 128);
    ASSERT_GE(group.size(), 6u);
    const WORD* pHeader = (const WORD*)group.data();
    EXPECT_EQ(pHeader[0], 0);  // reserved
    EXPECT_EQ(pHeader[1], 1);  // icons, not cursors
    ASSERT_EQ(pHeader[2], 2);
    ASSERT_EQ(group.size(), 6u + 2 * sizeof(CIconDirEntry));
    const CIconDirEntry* pEntries = (const CIconDirEntry*)(group.data() + 6);

    const int kSizes[] = {32, 16};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE("image " + std::to_string(kSizes[i]));
        const CIconDirEntry& entry = pEntries[i];
        EXPECT_EQ(entry.bWidth, kSizes[i]);
        EXPECT_EQ(entry.bHeight, kSizes[i]);
        EXPECT_EQ(entry.bColorCount, 16);
        std::string image = Bytes(RT_ICON, entry.nId);
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(image.size(), entry.dwBytesInRes);
        BITMAPINFOHEADER header;
        memcpy(&header, image.data(), sizeof(header));
        EXPECT_EQ(header.biWidth, kSizes[i]);
        EXPECT_EQ(header.biHeight, 2 * kSizes[i]);  // colour image and mask
        EXPECT_EQ(header.biBitCount, 4);
    }
}

// The application manifest as the system's own loader reads it: an activation context made from
// the image's manifest resource, and what it says about the run level and the Windows versions
// the installer was written for. (The manifest's text itself is checked on the host,
// check_manifest.py.)
class ManifestTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        m_image = harness::UnixPathToWindows(harness::GetEnv("KAVRINTO_INSTALLER"));
        ACTCTXA actctx;
        ZeroMemory(&actctx, sizeof(actctx));
        actctx.cbSize = sizeof(actctx);
        actctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        actctx.lpSource = m_image.c_str();
        actctx.lpResourceName = MAKEINTRESOURCEA(1);
        m_hContext = ::CreateActCtxA(&actctx);
        m_dwCreateError = ::GetLastError();
    }
    void TearDown() override
    {
        if (m_hContext != INVALID_HANDLE_VALUE)
            ::ReleaseActCtx(m_hContext);
        ResourceTest::TearDown();
    }

    // The bytes that QueryActCtxW gives for one class of information; empty when it fails.
    std::string Query(ULONG ulInfoClass)
    {
        SIZE_T cbNeeded = 0;
        ::QueryActCtxW(0, m_hContext, NULL, ulInfoClass, NULL, 0, &cbNeeded);
        if (cbNeeded == 0)
            return std::string();
        std::string bytes(cbNeeded, '\0');
        if (!::QueryActCtxW(0, m_hContext, NULL, ulInfoClass, &bytes[0], bytes.size(), &cbNeeded))
            return std::string();
        bytes.resize(cbNeeded);
        return bytes;
    }

    std::string m_image;
    HANDLE m_hContext = INVALID_HANDLE_VALUE;
    DWORD m_dwCreateError = 0;
};

BOOL CALLBACK CollectNumber(HMODULE, LPCSTR, LPSTR pszName, LONG_PTR lParam)
{
    reinterpret_cast<std::vector<int>*>(lParam)->push_back(
        IS_INTRESOURCE(pszName) ? (int)(ULONG_PTR)pszName : -1);
    return TRUE;
}

TEST_F(ManifestTest, IsOneResourceOfNoLanguage)
{
    std::vector<int> names;
    ::EnumResourceNamesA(s_hImage, RT_MANIFEST, CollectNumber, reinterpret_cast<LONG_PTR>(&names));
    EXPECT_EQ(names, std::vector<int>(1, 1)) << "manifest resources other than ID 1";
    EXPECT_EQ(Languages(RT_MANIFEST, 1),
              std::vector<WORD>(1, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)));
}

TEST_F(ManifestTest, AsksForAdministratorRightsWithoutUIAccess)
{
    ASSERT_NE(m_hContext, INVALID_HANDLE_VALUE)
        << "no activation context from the manifest, error " << m_dwCreateError;
    std::string bytes = Query(RunlevelInformationInActivationContext);
    ASSERT_EQ(bytes.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel;
    memcpy(&runLevel, bytes.data(), sizeof(runLevel));
    EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_REQUIRE_ADMIN);
    EXPECT_EQ(runLevel.UiAccess, 0u);
}

TEST_F(ManifestTest, NamesWindowsVistaTo11)
{
    ASSERT_NE(m_hContext, INVALID_HANDLE_VALUE)
        << "no activation context from the manifest, error " << m_dwCreateError;
    std::string bytes = Query(CompatibilityInformationInActivationContext);
    ASSERT_GE(bytes.size(), sizeof(DWORD));
    DWORD cElements = 0;
    memcpy(&cElements, bytes.data(), sizeof(cElements));
    // An element is a GUID and its kind, on newer systems followed by the highest version
    // tested (8 bytes, which also aligns the array to 8).
    size_t cbHeader = sizeof(DWORD), cbElement = sizeof(COMPATIBILITY_CONTEXT_ELEMENT);
    if (bytes.size() == 8 + 32 * (size_t)cElements)
    {
        cbHeader = 8;
        cbElement = 32;
    }
    ASSERT_EQ(bytes.size(), cbHeader + cbElement * cElements);
    std::vector<std::string> ids;
    for (DWORD i = 0; i < cElements; ++i)
    {
        COMPATIBILITY_CONTEXT_ELEMENT element;
        memcpy(&element, bytes.data() + cbHeader + i * cbElement, sizeof(element));
        EXPECT_EQ(element.Type, ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS);
        wchar_t szId[40] = L"";
        ::StringFromGUID2(element.Id, szId, 40);
        std::string id;
        for (const wchar_t* p = szId; *p != 0; ++p)
            id += (char)*p;
        ids.push_back(id);
    }
    const std::vector<std::string> expected = {
        "{E2011457-1546-43C5-A5FE-008DEEE3D3F0}",  // Windows Vista
        "{35138B9A-5D96-4FBD-8E2D-A2440225F93A}",  // Windows 7
        "{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",  // Windows 8
        "{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",  // Windows 8.1
        "{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}",  // Windows 10 and 11
    };
    EXPECT_EQ(ids, expected);
}
