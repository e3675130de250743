// The built installer's resources, read from the image as data: the five dialog templates
// control by control, the welcome picture and the program icon. Each template is held against
// the table below (frame, and every control's number, kind, text and styles), against the
// properties of its layout that a misplaced control breaks, and field by field, geometry
// included, against the reference dialog_templates.txt made once from a checked build.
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
    CTemplateReader(const BYTE* pData, size_t cbData)
        : m_pData(pData), m_cbData(cbData), m_at(0), m_bTruncated(false)
    {}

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

// One control as the pages and the user depend on it: its number, kind, text and styles. Where it
// stands is checked by the properties below and, to the dialog unit, against the reference.
struct CExpectedControl
{
    int nId;
    const wchar_t* pszClass;
    const wchar_t* pszText;
    DWORD dwStyle;
    DWORD dwExStyle;
};

struct CExpectedDialog
{
    int nId;
    bool bExtended;
    DWORD dwStyle;
    DWORD dwExStyle;
    const wchar_t* pszCaption;
    std::vector<CExpectedControl> controls;  // in template order: the tab and drawing order
};

const CExpectedDialog kDialogs[] = {
    {102,
     true,
     0x90C008C0,
     WS_EX_APPWINDOW,
     L"KAVRINTO Setup - Welcome!!",
     {
         {1001, L"Button", L"Exit", kPushButton, 0},
         {1002, L"Button", L"Next  >>", kPushButton, 0},
         {1003, L"Edit", L"",
          kChild | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_CENTER | ES_READONLY, 0},
         {1013, L"Edit", L"", kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
         {1014, L"Button", L"Browse", kPushButton, 0},
         {-1, L"Button", L"Searching Program Install Path", kGroupBox, 0},
         {-1, L"Static",
          L"Select the folder to install the program in. \nIf you don't select another folder, "
          L"it will be installed in 'C:\\KAVRINTO'.",
          kLabel, 0},
         {-1, L"Static", L"#135", kChild | SS_BITMAP | SS_REALSIZEIMAGE | WS_BORDER,
          WS_EX_DLGMODALFRAME},
     }},
    {129,
     false,
     0x80C008C0,
     0,
     L"KAVRINTO - Driver Setup",
     {
         {1002, L"Button", L"Next  >>", kPushButton, 0},
         {1003, L"Button", L"Exit", kPushButton, 0},
         {-1, L"Static", L"After sellecting the location to save, push the 'next' button.", kLabel,
          0},
         {1013, L"Edit", L"",
          kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, 0},
         {-1, L"Button", L"Driver file Path", kGroupBox, 0},
         {-1, L"Static",
          L"If you push the 'Next' button, the screen to install  the driver appears.", kLabel, 0},
         {-1, L"Button", L"", kGroupBox | BS_FLAT, 0},
         {1016, L"Static", L"", kLabel, 0},
     }},
    {130,
     false,
     0x80C008C0,
     0,
     L"KAVRINTO - Password",
     {
         {1003, L"Edit", L"",
          kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 0},
         {1004, L"Button", L"Identify && Next >>", kPushButton, 0},
         {1005, L"Button", L"Next  >>", kPushButton, 0},
         {1006, L"Button", L"Exit", kPushButton, 0},
         {-1, L"Button", L"Passward :", kGroupBox, 0},
         {-1, L"Static", L"Passward Certification", kLabel, 0},
         {-1, L"Static",
          L"If you want to install this for 'Service Center', push(click) the 'next' button.",
          kLabel, 0},
         {-1, L"Static",
          L"If you want to install this for 'developer', enter the password and push(click) "
          L"\nthe 'Identify' button.",
          kLabel, 0},
         {-1, L"Button", L"", kGroupBox | BS_FLAT, 0},
     }},
    {131,
     false,
     0x80C008C0,
     0,
     L"KAVRINTO Success !!!",
     {
         {1003, L"Button", L"Exit", kPushButton, 0},
         {1010, L"Edit", L"", kMessageField, 0},
         {-1, L"Static", L"KAVRINTO Install Complete", kLabel, 0},
     }},
    {132,
     false,
     0x80C008C0,
     0,
     L"KAVRINTO - Setup success!!",
     {
         {-1, L"Static", L"KAVRINTO Install Complete", kLabel, 0},
         {1003, L"Edit", L"", kMessageField, 0},
         {1011, L"Button", L"Exit", kPushButton, 0},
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

// A control's place in dialog units.
RECT ControlRect(const CControlTemplate& control)
{
    RECT rect = {control.x, control.y, control.x + control.cx, control.y + control.cy};
    return rect;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool IsGroupBox(const CControlTemplate& control)
{
    return ::lstrcmpiW(control.cls.c_str(), L"Button") == 0 &&
           (control.dwStyle & BS_TYPEMASK) == BS_GROUPBOX;
}

std::string Describe(const CControlTemplate& control)
{
    return "control " + std::to_string(control.nId) + " at " + std::to_string(control.x) + "," +
           std::to_string(control.y) + " size " + std::to_string(control.cx) + "x" +
           std::to_string(control.cy);
}

// The control of the template with that text; NULL when it has none.
const CControlTemplate* ControlWithText(const CDialogTemplate& dlg, const wchar_t* pszText)
{
    for (size_t i = 0; i < dlg.controls.size(); ++i)
        if (dlg.controls[i].text == pszText)
            return &dlg.controls[i];
    return NULL;
}

const CControlTemplate* ControlWithId(const CDialogTemplate& dlg, int nId)
{
    for (size_t i = 0; i < dlg.controls.size(); ++i)
        if (dlg.controls[i].nId == nId)
            return &dlg.controls[i];
    return NULL;
}

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    int cb = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), NULL, 0, NULL, NULL);
    std::string utf8(cb, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &utf8[0], cb, NULL, NULL);
    return utf8;
}

// A text in double quotes, with backslash, quote and line break escaped as in C.
std::string Quoted(const std::wstring& text)
{
    std::string quoted = "\"";
    const std::string utf8 = Utf8(text);
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        char ch = utf8[i];
        if (ch == '\\' || ch == '"')
            quoted += std::string("\\") + ch;
        else if (ch == '\n')
            quoted += "\\n";
        else if (ch == '\r')
            quoted += "\\r";
        else
            quoted += ch;
    }
    return quoted + "\"";
}

// Every field of a template as lines of text: one for the frame, one per control.
std::vector<std::string> DescribeTemplate(int nId, const CDialogTemplate& dlg)
{
    std::vector<std::string> lines;
    const std::string name = "template " + std::to_string(nId);
    std::string frame = name + (dlg.bExtended ? ": DIALOGEX" : ": DIALOG");
    frame += " style " + Hex(dlg.dwStyle) + " exstyle " + Hex(dlg.dwExStyle);
    if (dlg.bExtended)
        frame += " version " + std::to_string(dlg.wVersion) + " signature " + Hex(dlg.wSignature) +
                 " help " + std::to_string(dlg.dwHelpId);
    frame += " at " + std::to_string(dlg.x) + "," + std::to_string(dlg.y) + " size " +
             std::to_string(dlg.cx) + "x" + std::to_string(dlg.cy);
    frame += " menu " + Quoted(dlg.menu) + " class " + Quoted(dlg.cls) + " caption " +
             Quoted(dlg.caption);
    frame += " font " + std::to_string(dlg.wPointSize) + " " + Quoted(dlg.font);
    if (dlg.bExtended)
        frame += " weight " + std::to_string(dlg.wWeight) + " italic " +
                 std::to_string(dlg.bItalic) + " charset " + std::to_string(dlg.bCharSet);
    if (dlg.bExtraData)
        frame += " with creation data";
    lines.push_back(frame);
    for (size_t i = 0; i < dlg.controls.size(); ++i)
    {
        const CControlTemplate& control = dlg.controls[i];
        lines.push_back(name + " #" + std::to_string(i + 1) + ": id " +
                        std::to_string(control.nId) + " " + Utf8(control.cls) + " " +
                        Quoted(control.text) + " at " + std::to_string(control.x) + "," +
                        std::to_string(control.y) + " size " + std::to_string(control.cx) + "x" +
                        std::to_string(control.cy) + " style " + Hex(control.dwStyle) +
                        " exstyle " + Hex(control.dwExStyle));
    }
    return lines;
}

// The lines of a text file, without those that are empty or start with '#'.
std::vector<std::string> ContentLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line[line.size() - 1] == '\r')
            line.erase(line.size() - 1);
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The reference, committed beside this test: every field of the five templates of a build
// checked by hand, made once by this test (ResourceTest.TemplatesMatchTheReference).
const char kReferenceFile[] = "/tests/res/dialog_templates.txt";
const char kReferenceHeader[] =
    "# Every field of the installer's five dialog templates, as resource_test reads them from the\n"
    "# built image; resource_test compares the built templates with these lines. Made once from\n"
    "# a build checked by hand; after a deliberate change of res/setup.rc make it again with\n"
    "#   KAVRINTO_TEMPLATE_REFERENCE_OUT=$PWD/tests/res/dialog_templates.txt \\\n"
    "#       ctest --test-dir build -R resource_test\n"
    "# and review the difference.\n";

}  // namespace

class DialogTemplateTest : public ResourceTest,
                           public ::testing::WithParamInterface<CExpectedDialog>
{
protected:
    // The template of GetParam(), read from the image under the Korean language.
    CDialogTemplate Template()
    {
        std::string bytes = Bytes(RT_DIALOG, GetParam().nId, kKorean);
        EXPECT_FALSE(bytes.empty()) << "no template " << GetParam().nId << " under language 1042";
        CDialogTemplate dlg = ParseDialog((const BYTE*)bytes.data(), bytes.size());
        EXPECT_FALSE(dlg.bTruncated);
        return dlg;
    }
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
    // Every page at the same place with the same size: each successor covers its predecessor.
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
        const CExpectedControl& should = expected.controls[i];
        SCOPED_TRACE("control #" + std::to_string(i + 1));
        EXPECT_EQ(is.nId, should.nId);
        EXPECT_EQ(::lstrcmpiW(is.cls.c_str(), should.pszClass), 0)
            << "class is " << ::testing::PrintToString(is.cls);
        EXPECT_EQ(is.text, should.pszText);
        EXPECT_EQ(Hex(is.dwStyle), Hex(should.dwStyle)) << "style";
        EXPECT_EQ(Hex(is.dwExStyle), Hex(should.dwExStyle)) << "extended style";
    }
}

TEST_P(DialogTemplateTest, EveryControlStandsInsideThePage)
{
    CDialogTemplate dlg = Template();
    const RECT page = {0, 0, dlg.cx, dlg.cy};
    for (size_t i = 0; i < dlg.controls.size(); ++i)
    {
        const CControlTemplate& control = dlg.controls[i];
        SCOPED_TRACE("control #" + std::to_string(i + 1) + ", " + Describe(control));
        EXPECT_GT(control.cx, 0);
        EXPECT_GT(control.cy, 0);
        EXPECT_TRUE(Contains(page, ControlRect(control)));
    }
}

TEST_P(DialogTemplateTest, NoControlCoversAnother)
{
    CDialogTemplate dlg = Template();
    for (size_t i = 0; i < dlg.controls.size(); ++i)
        for (size_t j = i + 1; j < dlg.controls.size(); ++j)
        {
            const CControlTemplate& a = dlg.controls[i];
            const CControlTemplate& b = dlg.controls[j];
            RECT rectA = ControlRect(a), rectB = ControlRect(b), common;
            if (!::IntersectRect(&common, &rectA, &rectB))
                continue;
            // Only a group box holds other controls, and then wholly.
            bool bFramed = (IsGroupBox(a) && Contains(rectA, rectB)) ||
                           (IsGroupBox(b) && Contains(rectB, rectA));
            EXPECT_TRUE(bFramed) << "#" << i + 1 << " (" << Describe(a) << ") and #" << j + 1
                                 << " (" << Describe(b) << ") overlap";
        }
}

TEST_P(DialogTemplateTest, ExitAndNextStandWhereTheWelcomePageHasThem)
{
    CDialogTemplate dlg = Template();
    const CControlTemplate* pExit = ControlWithText(dlg, L"Exit");
    ASSERT_TRUE(pExit != NULL) << "no \"Exit\"";
    // Compared with the first page's, so that the pages are held against each other.
    std::string welcomeBytes = Bytes(RT_DIALOG, 102, kKorean);
    CDialogTemplate welcome = ParseDialog((const BYTE*)welcomeBytes.data(), welcomeBytes.size());
    const CControlTemplate* pWelcomeExit = ControlWithText(welcome, L"Exit");
    ASSERT_TRUE(pWelcomeExit != NULL);
    EXPECT_EQ(pExit->x, pWelcomeExit->x) << "\"Exit\" moves from page to page";
    EXPECT_EQ(pExit->y, pWelcomeExit->y) << "\"Exit\" moves from page to page";
    EXPECT_EQ(pExit->cx, pWelcomeExit->cx);
    EXPECT_EQ(pExit->cy, pWelcomeExit->cy);

    const CControlTemplate* pNext = ControlWithText(dlg, L"Next  >>");
    if (pNext == NULL)
        return;  // a completion page
    EXPECT_EQ(pNext->y, pExit->y) << "\"Next  >>\" on the row of \"Exit\"";
    EXPECT_EQ(pNext->cx, pExit->cx);
    EXPECT_EQ(pNext->cy, pExit->cy);
    EXPECT_LE(pNext->x + pNext->cx, pExit->x) << "\"Next  >>\" left of \"Exit\"";
}

INSTANTIATE_TEST_SUITE_P(Pages, DialogTemplateTest, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<CExpectedDialog>& info) {
                             return "Template" + std::to_string(info.param.nId);
                         });

namespace {

// The fields that a group box names stand inside it.
struct CFramedField
{
    const char* pszName;
    int nTemplate;
    int nId;
    const wchar_t* pszGroupBox;
};

const CFramedField kFramedFields[] = {
    {"WelcomeFolderField", 102, 1013, L"Searching Program Install Path"},
    {"WelcomeBrowse", 102, 1014, L"Searching Program Install Path"},
    {"DriverFolderField", 129, 1013, L"Driver file Path"},
    {"AccessCodeField", 130, 1003, L"Passward :"},
    {"AccessIdentify", 130, 1004, L"Passward :"},
};

}  // namespace

TEST_F(ResourceTest, FieldsStandInsideTheirGroupBoxes)
{
    for (size_t i = 0; i < sizeof(kFramedFields) / sizeof(kFramedFields[0]); ++i)
    {
        const CFramedField& row = kFramedFields[i];
        SCOPED_TRACE(row.pszName);
        std::string bytes = Bytes(RT_DIALOG, row.nTemplate, kKorean);
        CDialogTemplate dlg = ParseDialog((const BYTE*)bytes.data(), bytes.size());
        const CControlTemplate* pField = ControlWithId(dlg, row.nId);
        const CControlTemplate* pBox = ControlWithText(dlg, row.pszGroupBox);
        ASSERT_TRUE(pField != NULL);
        ASSERT_TRUE(pBox != NULL);
        EXPECT_TRUE(IsGroupBox(*pBox));
        EXPECT_TRUE(Contains(ControlRect(*pBox), ControlRect(*pField)))
            << Describe(*pField) << " outside the group box " << Describe(*pBox);
    }
}

TEST_F(ResourceTest, TemplatesMatchTheReference)
{
    std::vector<std::string> built;
    for (size_t i = 0; i < sizeof(kDialogs) / sizeof(kDialogs[0]); ++i)
    {
        std::string bytes = Bytes(RT_DIALOG, kDialogs[i].nId, kKorean);
        ASSERT_FALSE(bytes.empty()) << "no template " << kDialogs[i].nId;
        std::vector<std::string> lines =
            DescribeTemplate(kDialogs[i].nId, ParseDialog((const BYTE*)bytes.data(), bytes.size()));
        built.insert(built.end(), lines.begin(), lines.end());
    }

    const std::string out = harness::GetEnv("KAVRINTO_TEMPLATE_REFERENCE_OUT");
    if (!out.empty())
    {
        std::string text = kReferenceHeader;
        for (size_t i = 0; i < built.size(); ++i)
            text += built[i] + "\n";
        ASSERT_TRUE(harness::WriteFileBytes(harness::UnixPathToWindows(out), text)) << out;
        GTEST_SKIP() << "wrote the reference to " << out;
    }

    std::string text;
    const std::string reference = harness::GetEnv("KAVRINTO_SOURCE_DIR") + kReferenceFile;
    ASSERT_TRUE(harness::ReadFileBytes(harness::UnixPathToWindows(reference), &text)) << reference;
    std::vector<std::string> expected = ContentLines(text);
    for (size_t i = 0; i < built.size() && i < expected.size(); ++i)
        EXPECT_EQ(built[i], expected[i]) << "line " << i + 1 << " of the reference's templates";
    EXPECT_EQ(built.size(), expected.size()) << "lines";
}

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
// the image's manifest resource, and what it says about the run level, the Windows versions the
// installer was written for and the display-scale awareness. (The manifest's text itself is
// checked on the host, check_manifest.py.)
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

// QueryActCtxSettingsW, of Windows 7 and later: looked up, as the headers declare it only for
// those.
typedef BOOL(WINAPI* PFN_QueryActCtxSettingsW)(DWORD, HANDLE, PCWSTR, PCWSTR, PWSTR, SIZE_T,
                                               SIZE_T*);

TEST_F(ManifestTest, DeclaresSystemDpiAwareness)
{
    ASSERT_NE(m_hContext, INVALID_HANDLE_VALUE)
        << "no activation context from the manifest, error " << m_dwCreateError;
    PFN_QueryActCtxSettingsW pfnQuery = (PFN_QueryActCtxSettingsW)(void*)::GetProcAddress(
        ::GetModuleHandleA("kernel32.dll"), "QueryActCtxSettingsW");
    ASSERT_TRUE(pfnQuery != NULL);
    // What Windows reads to make the process DPI-aware before its first window; the element of
    // Windows 10 that would override it (per-monitor awareness) is not there.
    wchar_t szValue[32] = L"";
    SIZE_T cchWritten = 0;
    ASSERT_TRUE(pfnQuery(0, m_hContext, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                         L"dpiAware", szValue, 32, &cchWritten))
        << "no dpiAware setting, error " << ::GetLastError();
    EXPECT_TRUE(std::wstring(szValue) == L"true");
    EXPECT_FALSE(pfnQuery(0, m_hContext, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                          L"dpiAwareness", szValue, 32, &cchWritten))
        << "a dpiAwareness setting";
}
