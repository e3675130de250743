// Dialog data exchange and validation in both directions, on a real dialog of this program:
// DDX_Text moves a field's text, DDV_MaxChars limits the field on the way to the controls and
// refuses a longer text on the way back, after which the exchange moves nothing more, as after a
// field whose text cannot be read whole; DDX_Control attaches a wrapper once; ReadWindowText, which
// DDX_Text reads a field by, refuses a text longer than its caller takes.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <ostream>
#include <string>

#include "afx/afx.h"
#include "tests/support/CaseNames.h"
#include "tests/afx/AfxTestDialogs.h"

namespace {

class CExchangeDialog : public CDialog
{
public:
    CExchangeDialog() : CDialog(IDD_AFX_TEST) {}

    CString m_strFirst;
    CString m_strSecond;
    CButton m_btnIdentify;

protected:
    virtual void DoDataExchange(CDataExchange* pDX)
    {
        DDX_Control(pDX, IDC_AFX_IDENTIFY, m_btnIdentify);
        DDX_Text(pDX, IDC_AFX_FIELD, m_strFirst);
        DDV_MaxChars(pDX, m_strFirst, 4);
        DDX_Text(pDX, IDC_AFX_SECOND_FIELD, m_strSecond);
    }
    virtual void OnOK() {}
    virtual void OnCancel() {}
};

struct CExchangeRow
{
    const char* pszName;
    BOOL bSaveAndValidate;
    // Before the exchange: the members and the fields' texts (put in with WM_SETTEXT, which no
    // text limit holds back).
    const char* pszFirst;
    const char* pszFirstField;
    const char* pszSecond;
    const char* pszSecondField;
    // After it:
    BOOL bResult;
    const char* pszFirstAfter;
    const char* pszFirstFieldAfter;
    const char* pszSecondAfter;
    const char* pszSecondFieldAfter;
};

// "경고" (warning) in code page 949: two characters of two bytes each.
#define KOREAN_FOUR_BYTES "\xb0\xe6\xb0\xed"

const CExchangeRow kExchangeRows[] = {
    {"ToControls", FALSE, "abc", "old", "two", "", TRUE, "abc", "abc", "two", "two"},
    {"ToControlsEmpty", FALSE, "", "old", "", "old", TRUE, "", "", "", ""},
    // Validation looks only at what comes back; the limit holds typing, not WM_SETTEXT.
    {"ToControlsLongerThanTheLimit", FALSE, "abcdef", "", "two", "", TRUE, "abcdef", "abcdef",
     "two", "two"},
    {"FromControls", TRUE, "", "abcd", "", "two", TRUE, "abcd", "abcd", "two", "two"},
    {"FromControlsEmpty", TRUE, "old", "", "old", "", TRUE, "", "", "", ""},
    {"FromControlsKoreanWithinTheLimit", TRUE, "", KOREAN_FOUR_BYTES, "", "", TRUE,
     KOREAN_FOUR_BYTES, KOREAN_FOUR_BYTES, "", ""},
    // One character too many: the text comes in, validation fails and the second field's text
    // is not taken.
    {"FromControlsLongerThanTheLimit", TRUE, "", "abcde", "kept", "two", FALSE, "abcde", "abcde",
     "kept", "two"},
    {"FromControlsKoreanLongerThanTheLimit", TRUE, "", KOREAN_FOUR_BYTES "x", "kept", "two", FALSE,
     KOREAN_FOUR_BYTES "x", KOREAN_FOUR_BYTES "x", "kept", "two"},
};

#undef KOREAN_FOUR_BYTES

// A failing row is named, not dumped byte by byte.
void PrintTo(const CExchangeRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

std::string FieldText(HWND hDialog, int nId)
{
    char szText[256];
    int cch = ::GetDlgItemTextA(hDialog, nId, szText, sizeof(szText));
    return std::string(szText, cch > 0 ? cch : 0);
}

class DataExchangeTest : public ::testing::TestWithParam<CExchangeRow>
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dialog.Create(IDD_AFX_TEST, NULL)); }
    void TearDown() override
    {
        if (m_dialog.m_hWnd != NULL)
            ::DestroyWindow(m_dialog.m_hWnd);
    }

    CExchangeDialog m_dialog;
};

}  // namespace

TEST_P(DataExchangeTest, MovesTextAndValidatesInItsDirection)
{
    const CExchangeRow& row = GetParam();
    HWND hDialog = m_dialog.m_hWnd;
    m_dialog.m_strFirst = row.pszFirst;
    m_dialog.m_strSecond = row.pszSecond;
    ASSERT_TRUE(::SetDlgItemTextA(hDialog, IDC_AFX_FIELD, row.pszFirstField));
    ASSERT_TRUE(::SetDlgItemTextA(hDialog, IDC_AFX_SECOND_FIELD, row.pszSecondField));
    // A limit other than the one the exchange sets, to see whether it sets one.
    ::SendDlgItemMessageA(hDialog, IDC_AFX_FIELD, EM_LIMITTEXT, 100, 0);

    EXPECT_EQ(m_dialog.UpdateData(row.bSaveAndValidate), row.bResult);

    EXPECT_STREQ((const char*)m_dialog.m_strFirst, row.pszFirstAfter);
    EXPECT_EQ(FieldText(hDialog, IDC_AFX_FIELD), row.pszFirstFieldAfter);
    EXPECT_STREQ((const char*)m_dialog.m_strSecond, row.pszSecondAfter);
    EXPECT_EQ(FieldText(hDialog, IDC_AFX_SECOND_FIELD), row.pszSecondFieldAfter);
    // Only the way to the controls limits the field, to the DDV_MaxChars count.
    EXPECT_EQ(::SendDlgItemMessageA(hDialog, IDC_AFX_FIELD, EM_GETLIMITTEXT, 0, 0),
              row.bSaveAndValidate ? 100 : 4);
}

INSTANTIATE_TEST_SUITE_P(BothWays, DataExchangeTest, ::testing::ValuesIn(kExchangeRows),
                         harness::CaseName());

// A field that fills the caller's buffer without a terminator, as some calls do for a text that
// does not fit in the code page: no whole text can be read from it.
static WNDPROC s_pfnFieldProc = NULL;

static LRESULT CALLBACK UnterminatedTextProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_GETTEXT && wParam > 0)
    {
        memset((char*)lParam, 'x', wParam);
        return (LRESULT)wParam;
    }
    return ::CallWindowProcA(s_pfnFieldProc, hWnd, nMessage, wParam, lParam);
}

// A failed read takes neither a cut text nor the member's earlier value: the member is empty, the
// exchange fails and the fields after it are not taken.
TEST(DataExchangeReadTest, FailedReadLeavesTheMemberEmptyAndFailsTheExchange)
{
    CExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_AFX_TEST, NULL));
    HWND hField = ::GetDlgItem(dialog.m_hWnd, IDC_AFX_FIELD);
    ASSERT_TRUE(::SetWindowTextA(hField, "abcd"));
    ASSERT_TRUE(::SetDlgItemTextA(dialog.m_hWnd, IDC_AFX_SECOND_FIELD, "two"));
    s_pfnFieldProc =
        (WNDPROC)::SetWindowLongPtrA(hField, GWLP_WNDPROC, (LONG_PTR)UnterminatedTextProc);
    ASSERT_TRUE(s_pfnFieldProc != NULL);
    dialog.m_strFirst = "earlier";
    dialog.m_strSecond = "kept";

    EXPECT_FALSE(dialog.UpdateData(TRUE));

    EXPECT_STREQ((const char*)dialog.m_strFirst, "");
    EXPECT_STREQ((const char*)dialog.m_strSecond, "kept");
    ::SetWindowLongPtrA(hField, GWLP_WNDPROC, (LONG_PTR)s_pfnFieldProc);
    ::DestroyWindow(dialog.m_hWnd);
}

TEST(DataExchangeControlTest, AttachesTheWrapperOnTheFirstExchangeOnly)
{
    CExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_AFX_TEST, NULL));
    HWND hIdentify = ::GetDlgItem(dialog.m_hWnd, IDC_AFX_IDENTIFY);
    // The first exchange is CDialog::OnInitDialog's.
    EXPECT_EQ(dialog.m_btnIdentify.m_hWnd, hIdentify);

    // A wrapper attached elsewhere stays so: the exchange does not move it.
    HWND hNext = ::GetDlgItem(dialog.m_hWnd, IDC_AFX_NEXT);
    dialog.m_btnIdentify.m_hWnd = hNext;
    EXPECT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_btnIdentify.m_hWnd, hNext);
    ::DestroyWindow(dialog.m_hWnd);
}

// ReadWindowText takes a control's whole text, or, past the longest text its caller takes
// (counted in bytes of the code page, as a path is), nothing and leaves the string as it was.
TEST(ReadWindowTextTest, TakesTheWholeTextUpToTheLongestItTakes)
{
    struct CReadRow
    {
        const char* pszName;
        const char* pszField;
        int nMaxLength;
        BOOL bRead;
        const char* pszAfter;
    };
    // "경고" (warning) in code page 949: two characters of two bytes each.
    static const CReadRow kRows[] = {
        {"Empty", "", 0, TRUE, ""},
        {"AsLongAsTheLongest", "abcd", 4, TRUE, "abcd"},
        {"OneLonger", "abcde", 4, FALSE, "kept"},
        {"KoreanAsLongAsTheLongest", "\xb0\xe6\xb0\xed", 4, TRUE, "\xb0\xe6\xb0\xed"},
        {"KoreanCountedInBytes", "\xb0\xe6\xb0\xed", 3, FALSE, "kept"},
        {"NoLongestGiven", "a path of some length", 0x7fffffff, TRUE, "a path of some length"},
    };
    CExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_AFX_TEST, NULL));
    HWND hField = ::GetDlgItem(dialog.m_hWnd, IDC_AFX_FIELD);
    for (const CReadRow& row : kRows)
    {
        SCOPED_TRACE(row.pszName);
        ASSERT_TRUE(::SetWindowTextA(hField, row.pszField));
        CString strText("kept");
        EXPECT_EQ(ReadWindowText(hField, strText, row.nMaxLength), row.bRead);
        EXPECT_STREQ((const char*)strText, row.pszAfter);
    }
    ::DestroyWindow(dialog.m_hWnd);
}
