// The input that a window just come on screen must not take (AfxDiscardEarlyInput): the rule
// message by message, with times of its own (AfxIsEarlyInput), and then through the thread's
// real message retrieval, where discarded input does nothing, sent messages pass, and so does
// typing through an input method (IME), with the messages an input method produces: Wine has
// none.
#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include <ostream>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "tests/afx/AfxTestDialogs.h"
#include "tests/afx/ClickCountingDialog.h"
#include "tests/support/CaseNames.h"

namespace {

enum ETarget
{
    kPage,   // the window the rule is for
    kChild,  // a control inside it: its "Next" button
    kField,  // its edit field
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
    int nTenths;   // the message's time: this many tenths of the double-click time after the
    int nExtraMs;  // rule began, and this many milliseconds more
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
      {WM_LBUTTONUP, kChild, 18, 10, 0, 0, true, true}}},
    // However long a quick series goes on: nothing later than twice the double-click time after
    // the window came is discarded, so an impatient user gets through.
    {"SeriesEndsAtTwiceTheDoubleClickTime",
     {{WM_LBUTTONDOWN, kChild, 4, 0, 0, 0, true, true},
      {WM_LBUTTONDOWN, kChild, 8, 0, 0, 0, true, true},
      {WM_LBUTTONDOWN, kChild, 12, 0, 0, 0, true, true},
      {WM_LBUTTONDOWN, kChild, 16, 0, 0, 0, true, true},
      {WM_LBUTTONDOWN, kChild, 20, -1, 0, 0, true, true},
      {WM_LBUTTONDOWN, kChild, 20, 0, 0, 0, true, false},
      {WM_KEYDOWN, kChild, 21, 0, VK_SPACE, kFresh, true, false}}},
    // Typing chooses nothing: characters, Backspace, Delete, the arrows, Home and End reach an
    // edit field at once, and prolong nothing.
    {"TypingIntoAnEditFieldPasses",
     {{WM_KEYDOWN, kField, 0, 10, '6', kFresh, true, false},
      {WM_CHAR, kField, 0, 10, '6', kFresh, true, false},
      {WM_KEYUP, kField, 0, 20, '6', kRelease, true, false},
      {WM_KEYDOWN, kField, 1, 0, VK_BACK, kFresh, true, false},
      {WM_CHAR, kField, 1, 0, '\b', kFresh, true, false},
      {WM_KEYDOWN, kField, 2, 0, VK_SPACE, kFresh, true, false},
      {WM_LBUTTONDOWN, kChild, 10, 0, 0, 0, true, false}}},
    {"EditingKeysInAnEditFieldPass",
     {{WM_KEYDOWN, kField, 1, 0, VK_DELETE, kFresh, true, false},
      {WM_KEYDOWN, kField, 1, 0, VK_LEFT, kFresh, true, false},
      {WM_KEYDOWN, kField, 1, 0, VK_RIGHT, kRepeat, true, false},
      {WM_KEYDOWN, kField, 1, 0, VK_HOME, kFresh, true, false},
      {WM_KEYUP, kField, 1, 0, VK_END, kRelease, true, false},
      {WM_KEYDOWN, kField, 1, 0, VK_SHIFT, kFresh, true, false},
      {WM_KEYDOWN, kField, 1, 0, VK_NUMPAD6, kFresh, true, false}}},
    // What can press a button or choose stays early input in a field too: Enter (the default
    // button), Esc, Tab, Alt with a mnemonic, a click.
    {"ChoosingInAnEditFieldIsDiscarded",
     {{WM_KEYDOWN, kField, 1, 0, VK_RETURN, kFresh, true, true},
      {WM_CHAR, kField, 1, 0, '\r', kFresh, true, true},
      {WM_KEYDOWN, kField, 1, 0, VK_ESCAPE, kFresh, true, true},
      {WM_KEYDOWN, kField, 1, 0, VK_TAB, kFresh, true, true},
      {WM_SYSKEYDOWN, kField, 1, 0, 'N', kAltFresh, true, true},
      {WM_SYSCHAR, kField, 1, 0, 'n', kAltFresh, true, true},
      {WM_LBUTTONDOWN, kField, 1, 0, 0, 0, true, true}}},
    // Space on a button presses it; typed into a field, it is a character.
    {"SpaceOnAButtonIsDiscarded",
     {{WM_KEYDOWN, kChild, 1, 0, VK_SPACE, kFresh, true, true},
      {WM_CHAR, kChild, 1, 0, ' ', kFresh, true, true},
      {WM_KEYUP, kChild, 1, 0, VK_SPACE, kRelease, true, true}}},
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
    // With an input method (IME) on, the keys it takes come as VK_PROCESSKEY and its mode keys
    // as Hangul and Hanja (the same as Kana and Kanji): typing, which only the message loop
    // hands to the input method, and which prolongs nothing.
    {"InputMethodTypingIntoAnEditFieldPasses",
     {{WM_KEYDOWN, kField, 0, 10, VK_HANGUL, kFresh, true, false},
      {WM_KEYUP, kField, 0, 20, VK_HANGUL, kRelease, true, false},
      {WM_KEYDOWN, kField, 1, 0, VK_PROCESSKEY, kFresh, true, false},
      {WM_KEYUP, kField, 1, 10, 'G', kRelease, true, false},
      {WM_KEYDOWN, kField, 2, 0, VK_PROCESSKEY, kRepeat, true, false},
      {WM_KEYDOWN, kField, 3, 0, VK_HANJA, kFresh, true, false},
      {WM_LBUTTONDOWN, kChild, 10, 0, 0, 0, true, false}}},
    // The input method's own messages are no input: the characters and keys it gives back to a
    // window (WM_CHAR, WM_KEYDOWN from DefWindowProc) are judged as they come.
    {"InputMethodMessagesPass",
     {{WM_IME_STARTCOMPOSITION, kField, 1, 0, 0, 0, true, false},
      {WM_IME_COMPOSITION, kField, 1, 0, 0xC7D1, GCS_RESULTSTR, true, false},
      {WM_IME_ENDCOMPOSITION, kField, 1, 0, 0, 0, true, false},
      {WM_IME_CHAR, kField, 1, 0, 0xC7D1, kFresh, true, false},
      {WM_IME_NOTIFY, kField, 1, 0, IMN_SETOPENSTATUS, 0, true, false},
      {WM_IME_KEYDOWN, kChild, 1, 0, VK_RETURN, kFresh, true, false},
      {WM_IME_CHAR, kChild, 1, 0, 0xC7D1, kFresh, true, false}}},
    // On a button they type nothing: keys like any other.
    {"InputMethodKeysOnAButtonAreDiscarded",
     {{WM_KEYDOWN, kChild, 1, 0, VK_PROCESSKEY, kFresh, true, true},
      {WM_KEYDOWN, kChild, 1, 0, VK_HANGUL, kFresh, true, true},
      {WM_KEYUP, kChild, 1, 0, VK_HANJA, kRelease, true, true}}},
    {"OtherKeyHeldWhileOneIsPressedAfresh",
     {{WM_KEYDOWN, kChild, 20, 0, 'A', kFresh, true, false},
      {WM_KEYDOWN, kChild, 20, 10, 'B', kRepeat, true, true},
      {WM_KEYDOWN, kChild, 20, 20, 'A', kRepeat, true, false}}},
};

// A failing row is named, not dumped byte by byte.
void PrintTo(const CInputRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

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
        case kField:
            return ::GetDlgItem(m_page.m_hWnd, IDC_AFX_FIELD);
        case kOther:
            return m_other.m_hWnd;
        }
        return NULL;
    }

    CClickCountingDialog m_page;
    CClickCountingDialog m_other;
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

// Through the thread's own message retrieval: a posted key on a button is input and is discarded
// while the rule holds, a character typed into a field is taken all the same, and sent messages
// are not input.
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
    EXPECT_EQ(FieldText(m_page.m_hWnd), "x");
    EXPECT_EQ(m_page.m_nClicks, 0);
    // The other window of the thread takes its input.
    ASSERT_TRUE(::PostMessageA(::GetDlgItem(m_other.m_hWnd, IDC_AFX_FIELD), WM_CHAR, 'o', 1));
    HandleWaitingMessages();
    EXPECT_EQ(FieldText(m_other.m_hWnd), "o");

    ::SendMessageA(hField, WM_CHAR, 's', 1);
    ::SendMessageA(hNext, BM_CLICK, 0, 0);
    EXPECT_EQ(FieldText(m_page.m_hWnd), "xs");
    EXPECT_EQ(m_page.m_nClicks, 1);

    // The quiet time ended a minute ago.
    AfxDiscardEarlyInput(m_page.m_hWnd, ::GetTickCount() - 60000);
    ASSERT_TRUE(::PostMessageA(hField, WM_CHAR, 'y', 1));
    HandleWaitingMessages();
    EXPECT_EQ(FieldText(m_page.m_hWnd), "xsy");
}

namespace {

// The messages that reached a window's procedure, recorded by a subclass of it: message and
// wParam.
struct CReceived
{
    UINT nMessage;
    WPARAM wParam;
    bool operator==(const CReceived& other) const
    {
        return nMessage == other.nMessage && wParam == other.wParam;
    }
};

std::vector<CReceived> s_received;
WNDPROC s_pfnFieldProc;

LRESULT CALLBACK RecordingFieldProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if ((nMessage >= WM_KEYFIRST && nMessage <= WM_KEYLAST) ||
        (nMessage >= WM_IME_STARTCOMPOSITION && nMessage <= WM_IME_KEYLAST) ||
        (nMessage >= WM_IME_SETCONTEXT && nMessage <= WM_IME_KEYUP))
        s_received.push_back(CReceived{nMessage, wParam});
    return ::CallWindowProcA(s_pfnFieldProc, hWnd, nMessage, wParam, lParam);
}

// Posts to hField the messages an input method gives a field for Hangul typed into it: the mode
// key, the key it takes as VK_PROCESSKEY, its composition and the character it gives back ("한",
// code page 949), and the release of the key. Wine has no input method: the messages are made
// here as it would produce them.
const CReceived kHangulTyped[] = {
    {WM_KEYDOWN, VK_HANGUL},
    {WM_KEYUP, VK_HANGUL},
    {WM_KEYDOWN, VK_PROCESSKEY},
    {WM_IME_STARTCOMPOSITION, 0},
    {WM_IME_ENDCOMPOSITION, 0},
    {WM_IME_CHAR, 0xC7D1},
    {WM_KEYUP, 'G'},
};

bool PostHangulTyped(HWND hField)
{
    for (size_t i = 0; i < sizeof(kHangulTyped) / sizeof(kHangulTyped[0]); ++i)
    {
        LPARAM lParam = kHangulTyped[i].nMessage == WM_KEYUP ? (LPARAM)0xC0000001 : 1;
        if (!::PostMessageA(hField, kHangulTyped[i].nMessage, kHangulTyped[i].wParam, lParam))
            return false;
    }
    return true;
}

std::string TextOf(HWND hField)
{
    char szText[64];
    int cch = ::GetWindowTextA(hField, szText, sizeof(szText));
    return std::string(szText, cch > 0 ? cch : 0);
}

}  // namespace

// Hangul typed through an input method just after the window came: every message of it reaches
// the field, the two bytes of the character it becomes among them, and the field shows what the
// same typing shows in a field that no rule holds back.
TEST_F(EarlyInputRuleTest, HangulThroughAnInputMethodReachesTheField)
{
    HWND hField = ::GetDlgItem(m_page.m_hWnd, IDC_AFX_FIELD);
    HWND hFree = ::GetDlgItem(m_other.m_hWnd, IDC_AFX_FIELD);
    HandleWaitingMessages();
    ASSERT_TRUE(PostHangulTyped(hFree));
    HandleWaitingMessages();

    s_received.clear();
    s_pfnFieldProc =
        (WNDPROC)::SetWindowLongPtrA(hField, GWLP_WNDPROC, (LONG_PTR)RecordingFieldProc);
    // The quiet time lies a minute ahead: everything given now is early.
    AfxDiscardEarlyInput(m_page.m_hWnd, ::GetTickCount() + 60000);
    ASSERT_TRUE(PostHangulTyped(hField));
    HandleWaitingMessages();
    ::SetWindowLongPtrA(hField, GWLP_WNDPROC, (LONG_PTR)s_pfnFieldProc);

    std::vector<CReceived> expected(kHangulTyped,
                                    kHangulTyped + sizeof(kHangulTyped) / sizeof(kHangulTyped[0]));
    expected.push_back(CReceived{WM_CHAR, 0xC7});  // posted by DefWindowProc for WM_IME_CHAR
    expected.push_back(CReceived{WM_CHAR, 0xD1});
    EXPECT_TRUE(s_received == expected)
        << s_received.size() << " messages reached the field, of " << expected.size();
    EXPECT_EQ(TextOf(hField), TextOf(hFree));
    EXPECT_FALSE(TextOf(hFree).empty());
}

// What the held-key rule relies on: a key pressed again without being released, as the keyboard's
// auto-repeat gives it, arrives marked as already down (bit 30), and its first press does not.
TEST_F(EarlyInputRuleTest, RealAutoRepeatArrivesMarkedAsHeld)
{
    HWND hField = ::GetDlgItem(m_page.m_hWnd, IDC_AFX_FIELD);
    m_page.ShowWindow(SW_SHOW);
    ::SetForegroundWindow(m_page.m_hWnd);
    ::SetFocus(hField);
    ASSERT_EQ(::GetFocus(), hField);
    HandleWaitingMessages();

    INPUT events[4];
    memset(events, 0, sizeof(events));
    for (int i = 0; i < 4; ++i)
    {
        events[i].type = INPUT_KEYBOARD;
        events[i].ki.wVk = 'K';
        events[i].ki.dwFlags = i == 3 ? KEYEVENTF_KEYUP : 0;
    }
    ASSERT_EQ(::SendInput(4, events, sizeof(INPUT)), 4u);

    std::string marks;  // one letter per key message for the field: p(ress), r(epeat), u(p)
    DWORD dwStart = ::GetTickCount();
    while (marks.size() < 4 && ::GetTickCount() - dwStart < 10000)
    {
        MSG msg;
        if (!::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT);
            continue;
        }
        if (msg.hwnd == hField && msg.message == WM_KEYDOWN && msg.wParam == 'K')
            marks += (msg.lParam & 0x40000000) ? 'r' : 'p';
        else if (msg.hwnd == hField && msg.message == WM_KEYUP && msg.wParam == 'K')
            marks += 'u';
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    EXPECT_EQ(marks, "prru");
}

namespace {

// Takes and handles every message waiting for this thread within a second, with the dialog
// manager's keyboard handling, as the framework's modal loop does.
void HandleDialogMessages(HWND hDialog)
{
    DWORD dwStart = ::GetTickCount();
    while (::GetTickCount() - dwStart < 1000)
    {
        MSG msg;
        if (!::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (::MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT) == WAIT_TIMEOUT)
                return;
            continue;
        }
        if (!::IsDialogMessageA(hDialog, &msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

// Takes a key press for hWnd from the queue without handling it, waiting for it up to a second.
bool TakeKeyDown(HWND hWnd)
{
    DWORD dwStart = ::GetTickCount();
    MSG msg;
    while (!::PeekMessageA(&msg, hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
    {
        if (::GetTickCount() - dwStart >= 1000)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_KEY);
    }
    return true;
}

INPUT EnterEvent(bool bUp)
{
    INPUT event;
    memset(&event, 0, sizeof(event));
    event.type = INPUT_KEYBOARD;
    event.ki.wVk = VK_RETURN;
    event.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    return event;
}

}  // namespace

// Enter pressed on the window before and held: its auto-repeat does not press the focused default
// button of the window that came, long after the quiet time; Enter pressed afresh does.
TEST_F(EarlyInputRuleTest, RealEnterHeldFromBeforeDoesNotPressTheButton)
{
    HWND hNext = ::GetDlgItem(m_page.m_hWnd, IDC_AFX_NEXT);
    m_page.ShowWindow(SW_SHOW);
    ::SetForegroundWindow(m_page.m_hWnd);
    // As Tab gives it the focus: the dialog manager makes it the default button.
    ::SendMessageA(m_page.m_hWnd, WM_NEXTDLGCTL, (WPARAM)hNext, TRUE);
    ASSERT_EQ(::GetFocus(), hNext);
    HandleDialogMessages(m_page.m_hWnd);

    // Pressed while no rule holds the page back, but not taken by it: the rule begins with the
    // key already down, a minute after its quiet time would have ended.
    INPUT down = EnterEvent(false);
    ASSERT_EQ(::SendInput(1, &down, sizeof(INPUT)), 1u);
    ASSERT_TRUE(TakeKeyDown(hNext)) << "the press did not come";
    AfxDiscardEarlyInput(m_page.m_hWnd, ::GetTickCount() - 60000);

    INPUT held[3] = {EnterEvent(false), EnterEvent(false), EnterEvent(true)};
    ASSERT_EQ(::SendInput(3, held, sizeof(INPUT)), 3u);
    HandleDialogMessages(m_page.m_hWnd);
    EXPECT_EQ(m_page.m_nClicks, 0) << "the held key pressed the button";

    INPUT fresh[2] = {EnterEvent(false), EnterEvent(true)};
    ASSERT_EQ(::SendInput(2, fresh, sizeof(INPUT)), 2u);
    HandleDialogMessages(m_page.m_hWnd);
    EXPECT_EQ(m_page.m_nClicks, 1) << "Enter pressed afresh did not press the button";
}
