// The input that a window just come on screen must not take (AfxDiscardEarlyInput): the rule
// message by message, with times of its own (AfxIsEarlyInput), and then through the thread's
// real message retrieval, where discarded input does nothing and sent messages pass.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "afx/afx.h"
#include "tests/afx/AfxTestDialogs.h"
#include "tests/support/CaseNames.h"

namespace {

class CInputDialog : public CDialog
{
public:
    CInputDialog() : CDialog(IDD_AFX_TEST), m_nClicks(0) {}

    int m_nClicks;

protected:
    virtual void OnOK() {}
    virtual void OnCancel() {}
    afx_msg void OnNext() { ++m_nClicks; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInputDialog, CDialog)
    ON_BN_CLICKED(IDC_AFX_NEXT, &CInputDialog::OnNext)
END_MESSAGE_MAP()

enum ETarget
{
    kPage,   // the window the rule is for
    kChild,  // a control inside it
    kOther,  // another top-level window
};

// lParam of key messages: one press; bit 30, the key was down before (a repeat, or a release);
// bit 31, a release; bit 29, Alt held.
const LPARAM kFresh = 1;
const LPARAM kRepeat = 0x40000001;
const LPARAM kRelease = (LPARAM)0xC0000001;
const LPARAM kAltFresh = 0x20000001;

struct CInputStep
{
    UINT nMessage;  // 0 ends a row
    ETarget eTarget;
    int nTenths;    // the message's time: this many tenths of the double-click time after the
    int nExtraMs;   // rule began, and this many milliseconds more
    WPARAM wParam;
    LPARAM lParam;
    bool bRemoved;  // taken from the queue (else only looked at)
    bool bDiscarded;
};

struct CInputRow
{
    const char* pszName;
    CInputStep steps[7];
};

const CInputRow kInputRows[] = {
    {"ClickRightAfterTheWindowCame",
     {{WM_LBUTTONDOWN, kChild, 0, 10, 0, 0, true, true},
      {WM_LBUTTONUP, kChild, 0, 20, 0, 0, true, true}}},
    {"ClickJustBeforeTheTimeIsOver", {{WM_LBUTTONDOWN, kChild, 10, -1, 0, 0, true, true}}},
    {"ClickOnceTheTimeIsOver",
     {{WM_LBUTTONDOWN, kChild, 10, 0, 0, 0, true, false},
      {WM_LBUTTONUP, kChild, 10, 5, 0, 0, true, false}}},
    // Given before the window came and still waiting: discarded, without prolonging anything.
    {"ClickGivenBeforeTheWindowCame",
     {{WM_LBUTTONDOWN, kChild, 0, -100, 0, 0, true, true},
      {WM_LBUTTONDOWN, kChild, 10, 0, 0, 0, true, false}}},
    {"EveryButtonInTheClientAndNonClientArea",
     {{WM_RBUTTONDOWN, kChild, 1, 0, 0, 0, true, true},
      {WM_MBUTTONUP, kChild, 1, 0, 0, 0, true, true},
      {WM_LBUTTONDBLCLK, kChild, 1, 0, 0, 0, true, true},
      {WM_XBUTTONDOWN, kChild, 1, 0, MAKEWPARAM(0, XBUTTON1), 0, true, true},
      {WM_NCLBUTTONDOWN, kPage, 1, 0, HTCAPTION, 0, true, true},
      {WM_NCRBUTTONUP, kPage, 1, 0, HTCAPTION, 0, true, true},
      {WM_LBUTTONDOWN, kPage, 1, 0, 0, 0, true, true}}},
    {"PointerMotionAndTheWheelPass",
     {{WM_MOUSEMOVE, kChild, 1, 0, 0, 0, true, false},
      {WM_NCMOUSEMOVE, kPage, 1, 0, HTCAPTION, 0, true, false},
      {WM_MOUSEWHEEL, kChild, 1, 0, MAKEWPARAM(0, WHEEL_DELTA), 0, true, false}}},
    {"OtherWindowsTakeTheirInput",
     {{WM_LBUTTONDOWN, kOther, 1, 0, 0, 0, true, false},
      {WM_KEYDOWN, kOther, 1, 0, VK_RETURN, kRepeat, true, false},
      {WM_CHAR, kOther, 1, 0, 'x', kFresh, true, false}}},
    {"KeysAndCharacters",
     {{WM_KEYDOWN, kChild, 1, 0, VK_RETURN, kFresh, true, true},
      {WM_CHAR, kChild, 1, 0, '\r', kFresh, true, true},
      {WM_KEYUP, kChild, 1, 0, VK_RETURN, kRelease, true, true},
      {WM_SYSKEYDOWN, kPage, 1, 0, VK_F4, kAltFresh, true, true},
      {WM_SYSCHAR, kPage, 1, 0, 'x', kAltFresh, true, true}}},
    // A triple-click that began on the window before: each click comes within the double-click
    // time of the one before, so the series goes on past the window's own quiet time.
    {"QuickSeriesIsDiscardedWhole",
     {{WM_LBUTTONDOWN, kChild, 6, 0, 0, 0, true, true},
      {WM_LBUTTONDOWN, kChild, 12, 0, 0, 0, true, true},
      {WM_LBUTTONDOWN, kChild, 18, 0, 0, 0, true, true},
      {WM_LBUTTONDOWN, kChild, 28, -1, 0, 0, true, true},
      {WM_LBUTTONDOWN, kChild, 38, 0, 0, 0, true, false}}},
    {"LookingWithoutTakingProlongsNothing",
     {{WM_LBUTTONDOWN, kChild, 6, 0, 0, 0, false, true},
      {WM_LBUTTONDOWN, kChild, 12, 0, 0, 0, true, false}}},
    // A key held since before the window came: its auto-repeat and its release never act, long
    // after the quiet time; pressed afresh, it works.
    {"KeyHeldFromBeforeUntilReleased",
     {{WM_KEYDOWN, kChild, 20, 0, VK_RETURN, kRepeat, true, true},
      {WM_KEYDOWN, kChild, 30, 0, VK_RETURN, kRepeat, true, true},
      {WM_KEYUP, kChild, 31, 0, VK_RETURN, kRelease, true, true},
      {WM_KEYDOWN, kChild, 40, 0, VK_RETURN, kFresh, true, false},
      {WM_KEYDOWN, kChild, 41, 0, VK_RETURN, kRepeat, true, false},
      {WM_KEYUP, kChild, 42, 0, VK_RETURN, kRelease, true, false}}},
    {"KeyPressedEarlyStaysDiscardedWhileHeld",
     {{WM_KEYDOWN, kChild, 1, 0, VK_RETURN, kFresh, true, true},
      {WM_KEYDOWN, kChild, 20, 0, VK_RETURN, kRepeat, true, true},
      {WM_KEYUP, kChild, 30, 0, VK_RETURN, kRelease, true, true},
      {WM_KEYDOWN, kChild, 40, 0, VK_RETURN, kFresh, true, false}}},
    {"KeyPressedOnceTheTimeIsOver",
     {{WM_KEYDOWN, kChild, 10, 0, VK_SPACE, kFresh, true, false},
      {WM_CHAR, kChild, 10, 0, ' ', kFresh, true, false},
      {WM_KEYDOWN, kChild, 10, 33, VK_SPACE, kRepeat, true, false},
      {WM_KEYUP, kChild, 10, 50, VK_SPACE, kRelease, true, false}}},
    {"SystemKeyHeldFromBefore",
     {{WM_SYSKEYDOWN, kPage, 20, 0, VK_F4, kAltFresh | kRepeat, true, true},
      {WM_SYSKEYUP, kPage, 21, 0, VK_F4, kAltFresh | kRelease, true, true}}},
    {"OtherKeyHeldWhileOneIsPressedAfresh",
     {{WM_KEYDOWN, kChild, 20, 0, 'A', kFresh, true, false},
      {WM_KEYDOWN, kChild, 20, 10, 'B', kRepeat, true, true},
      {WM_KEYDOWN, kChild, 20, 20, 'A', kRepeat, true, false}}},
};

// An arbitrary start on the message clock, far from its wrap.
const DWORD kRuleStart = 0x40000000;

class EarlyInputRuleTest : public ::testing::TestWithParam<CInputRow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_page.Create(IDD_AFX_TEST, NULL));
        ASSERT_TRUE(m_other.Create(IDD_AFX_TEST, NULL));
    }
    void TearDown() override
    {
        AfxDiscardEarlyInput(NULL);
        ::DestroyWindow(m_page.m_hWnd);
        ::DestroyWindow(m_other.m_hWnd);
    }

    HWND Target(ETarget eTarget)
    {
        switch (eTarget)
        {
        case kPage:
            return m_page.m_hWnd;
        case kChild:
            return ::GetDlgItem(m_page.m_hWnd, IDC_AFX_NEXT);
        case kOther:
            return m_other.m_hWnd;
        }
        return NULL;
    }

    CInputDialog m_page;
    CInputDialog m_other;
};

}  // namespace

TEST_P(EarlyInputRuleTest, DiscardsWhatWasAimedAtTheWindowBefore)
{
    const DWORD dwDoubleClick = ::GetDoubleClickTime();
    AfxDiscardEarlyInput(m_page.m_hWnd, kRuleStart);
    const CInputRow& row = GetParam();
    for (size_t i = 0; i < sizeof(row.steps) / sizeof(row.steps[0]); ++i)
    {
        const CInputStep& step = row.steps[i];
        if (step.nMessage == 0)
            break;
        SCOPED_TRACE("step " + std::to_string(i + 1));
        MSG msg;
        memset(&msg, 0, sizeof(msg));
        msg.hwnd = Target(step.eTarget);
        msg.message = step.nMessage;
        msg.wParam = step.wParam;
        msg.lParam = step.lParam;
        msg.time = kRuleStart + dwDoubleClick * step.nTenths / 10 + step.nExtraMs;
        EXPECT_EQ(AfxIsEarlyInput(&msg, step.bRemoved) != 0, step.bDiscarded);
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, EarlyInputRuleTest, ::testing::ValuesIn(kInputRows),
                         harness::CaseName());

TEST_F(EarlyInputRuleTest, EndsWhenNoWindowIsGivenAndMovesToANewWindow)
{
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.message = WM_LBUTTONDOWN;
    msg.time = kRuleStart + 10;

    AfxDiscardEarlyInput(m_page.m_hWnd, kRuleStart);
    msg.hwnd = m_page.m_hWnd;
    EXPECT_TRUE(AfxIsEarlyInput(&msg, TRUE));
    AfxDiscardEarlyInput(m_other.m_hWnd, kRuleStart);
    EXPECT_FALSE(AfxIsEarlyInput(&msg, TRUE)) << "the window before is still held back";
    msg.hwnd = m_other.m_hWnd;
    EXPECT_TRUE(AfxIsEarlyInput(&msg, TRUE));
    AfxDiscardEarlyInput(NULL);
    EXPECT_FALSE(AfxIsEarlyInput(&msg, TRUE));
}

namespace {

// Takes and handles every message waiting for this thread, as a message loop does.
void HandleWaitingMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

std::string FieldText(HWND hDialog)
{
    char szText[64];
    int cch = ::GetDlgItemTextA(hDialog, IDC_AFX_FIELD, szText, sizeof(szText));
    return std::string(szText, cch > 0 ? cch : 0);
}

}  // namespace

// Through the thread's own message retrieval: a posted character is input and is discarded while
// the rule holds, and taken once its time is over; sent messages are not input.
TEST_F(EarlyInputRuleTest, RetrievedInputDoesNothingAndSentMessagesPass)
{
    HWND hField = ::GetDlgItem(m_page.m_hWnd, IDC_AFX_FIELD);
    HWND hNext = ::GetDlgItem(m_page.m_hWnd, IDC_AFX_NEXT);
    HandleWaitingMessages();

    // The quiet time lies a minute ahead: everything given now is early.
    AfxDiscardEarlyInput(m_page.m_hWnd, ::GetTickCount() + 60000);
    ASSERT_TRUE(::PostMessageA(hField, WM_CHAR, 'x', 1));
    ASSERT_TRUE(::PostMessageA(hNext, WM_KEYDOWN, VK_SPACE, kFresh));
    ASSERT_TRUE(::PostMessageA(hNext, WM_KEYUP, VK_SPACE, kRelease));
    HandleWaitingMessages();
    EXPECT_EQ(FieldText(m_page.m_hWnd), "");
    EXPECT_EQ(m_page.m_nClicks, 0);
    // The other window of the thread takes its input.
    ASSERT_TRUE(::PostMessageA(::GetDlgItem(m_other.m_hWnd, IDC_AFX_FIELD), WM_CHAR, 'o', 1));
    HandleWaitingMessages();
    EXPECT_EQ(FieldText(m_other.m_hWnd), "o");

    ::SendMessageA(hField, WM_CHAR, 's', 1);
    ::SendMessageA(hNext, BM_CLICK, 0, 0);
    EXPECT_EQ(FieldText(m_page.m_hWnd), "s");
    EXPECT_EQ(m_page.m_nClicks, 1);

    // The quiet time ended a minute ago.
    AfxDiscardEarlyInput(m_page.m_hWnd, ::GetTickCount() - 60000);
    ASSERT_TRUE(::PostMessageA(hField, WM_CHAR, 'y', 1));
    HandleWaitingMessages();
    EXPECT_EQ(FieldText(m_page.m_hWnd), "sy");
}
