// The early-input rule where a window comes that is not a page: a message box shown right after
// a click or key (AfxMessageBox), which also keeps keys queued before it from the page behind it,
// and a program started for the user (AfxWaitOutQuickInput, which holds the start back until
// quick input has come and gone and no key pressed for the step is held, and discards it), with
// real keys as the keyboard gives them (SendInput) where the system's key state counts.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>

#include "afx/afx.h"
#include "tests/afx/AfxTestDialogs.h"
#include "tests/afx/ClickCountingDialog.h"
#include "tests/support/CaseNames.h"
#include "tests/support/MessageBox.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowDriver.h"

using namespace harness;

namespace {

const char kBoxCaption[] = "Framework test box";
const UINT kPostedMarker = WM_APP + 9;

// Gives the box of kBoxCaption owned by hOwner a quick Enter as it comes, and, once its
// double-click time is over, a deliberate one; notes whether the box was still open then.
struct CBoxKeys
{
    HWND hOwner;
    bool bCame;
    bool bOpenAfterQuickKey;
};

bool PostEnter(HWND hBox)
{
    return ::PostMessageA(hBox, WM_KEYDOWN, VK_RETURN, 1) &&
           ::PostMessageA(hBox, WM_KEYUP, VK_RETURN, (LPARAM)0xC0000001);
}

DWORD WINAPI GiveBoxKeys(void* pParam)
{
    CBoxKeys* pKeys = static_cast<CBoxKeys*>(pParam);
    HWND hBox = WaitForMessageBoxOwnedBy(pKeys->hOwner);
    if (hBox == NULL)
        return 0;
    DWORD dwCame = ::GetTickCount();
    pKeys->bCame = true;
    PostEnter(hBox);
    WaitForClock(dwCame, ::GetDoubleClickTime() + 100);
    pKeys->bOpenAfterQuickKey = ::IsWindow(hBox) != 0;
    if (pKeys->bOpenAfterQuickKey)
        PostEnter(hBox);
    return 0;
}

// Posts a click to hTarget every 300 ms until told to stop or ten seconds have passed.
struct CClickPoster
{
    HWND hTarget;
    volatile LONG bStop;
    volatile LONG bGaveUp;
};

DWORD WINAPI PostClicks(void* pParam)
{
    CClickPoster* pPoster = static_cast<CClickPoster*>(pParam);
    DWORD dwStart = ::GetTickCount();
    for (DWORD elapsed = 0; elapsed < 10000 && !pPoster->bStop; elapsed += 300)
    {
        WaitForClock(dwStart, elapsed);
        ::PostMessageA(pPoster->hTarget, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        ::PostMessageA(pPoster->hTarget, WM_LBUTTONUP, 0, 0);
    }
    ::InterlockedExchange(&pPoster->bGaveUp, !pPoster->bStop);
    return 0;
}

// The input of a step begun at dwTime, with the keys down in this thread's keyboard state now.
AFX_STEP_INPUT StepInputAt(DWORD dwTime)
{
    AFX_STEP_INPUT input;
    AfxGetStepInput(&input);
    input.dwTime = dwTime;
    return input;
}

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

bool InputWaiting()
{
    MSG msg;
    return ::PeekMessageA(&msg, NULL, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) ||
           ::PeekMessageA(&msg, NULL, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
}

void DiscardWaitingMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {}
}

class BoxAndStartInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_page.Create(IDD_AFX_TEST, NULL));
        DiscardWaitingMessages();
    }
    void TearDown() override
    {
        AfxDiscardEarlyInput(NULL);
        ::DestroyWindow(m_page.m_hWnd);
    }

    // The page on screen and in front, its "Next" focused as Tab leaves it: real keys go there.
    void BringPageToFront()
    {
        HWND hNext = ::GetDlgItem(m_page.m_hWnd, IDC_AFX_NEXT);
        m_page.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_page.m_hWnd);
        ::SendMessageA(m_page.m_hWnd, WM_NEXTDLGCTL, (WPARAM)hNext, TRUE);
        ASSERT_TRUE(WaitUntil([&] {
            HandleWaitingMessages();
            return ::GetForegroundWindow() == m_page.m_hWnd && ::GetFocus() == hNext;
        })) << "the page did not come to the front with \"Next\" focused";
    }

    CClickCountingDialog m_page;
};

}  // namespace

// A box that comes right after a key: a second quick key does not close it, a deliberate one
// does, and the rule that held before the box holds again once it has closed.
TEST_F(BoxAndStartInputTest, BoxTakesNoQuickKeyAndTheRuleBeforeComesBack)
{
    const DWORD dwPageRule = ::GetTickCount() + 60000;  // the page is quiet for a minute
    AfxDiscardEarlyInput(m_page.m_hWnd, dwPageRule);

    CBoxKeys keys = {m_page.m_hWnd, false, false};
    HANDLE hKeys = ::CreateThread(NULL, 0, GiveBoxKeys, &keys, 0, NULL);
    ASSERT_TRUE(hKeys != NULL);
    int nResult = AfxMessageBox(m_page.m_hWnd, "Framework test text", kBoxCaption, MB_OK);
    EXPECT_EQ(::WaitForSingleObject(hKeys, kWaitMs), WAIT_OBJECT_0);
    ::CloseHandle(hKeys);

    ASSERT_TRUE(keys.bCame) << "no box came";
    EXPECT_TRUE(keys.bOpenAfterQuickKey) << "the quick Enter closed the box";
    EXPECT_EQ(nResult, IDOK);

    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.hwnd = ::GetDlgItem(m_page.m_hWnd, IDC_AFX_NEXT);
    msg.message = WM_LBUTTONDOWN;
    msg.time = dwPageRule + 10;
    EXPECT_TRUE(AfxIsEarlyInput(&msg, FALSE)) << "the page's rule did not come back";
}

// The start waits the double-click time after the last quick click, and the clicks are gone
// afterwards; a message posted meanwhile stays.
TEST_F(BoxAndStartInputTest, StartWaitsOutAQuickClickAndDiscardsIt)
{
    HWND hNext = ::GetDlgItem(m_page.m_hWnd, IDC_AFX_NEXT);
    ASSERT_TRUE(::PostMessageA(hNext, WM_LBUTTONDOWN, MK_LBUTTON, 0));
    ASSERT_TRUE(::PostMessageA(m_page.m_hWnd, kPostedMarker, 0, 0));
    MSG click;
    ASSERT_TRUE(::PeekMessageA(&click, hNext, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));

    // The step began 300 ms before the click, which is the second click of a double-click.
    AFX_STEP_INPUT input = StepInputAt(click.time - 300);
    AfxWaitOutQuickInput(&input);
    DWORD dwReturned = ::GetTickCount();

    EXPECT_GE((LONG)(dwReturned - click.time), (LONG)::GetDoubleClickTime() - 20)
        << "the start did not wait the double-click time after the click";
    EXPECT_FALSE(InputWaiting()) << "the click is still waiting";
    MSG marker;
    EXPECT_TRUE(::PeekMessageA(&marker, m_page.m_hWnd, kPostedMarker, kPostedMarker, PM_REMOVE))
        << "the posted message was discarded";
}

// Clicks that go on every 300 ms, each within the double-click time of the one before, do not
// hold the start back for ever: it comes within twice the double-click time.
TEST_F(BoxAndStartInputTest, ClicksThatGoOnHoldTheStartBackOnlySoLong)
{
    CClickPoster poster = {::GetDlgItem(m_page.m_hWnd, IDC_AFX_NEXT), FALSE, FALSE};
    HANDLE hPoster = ::CreateThread(NULL, 0, PostClicks, &poster, 0, NULL);
    ASSERT_TRUE(hPoster != NULL);
    AFX_STEP_INPUT input = StepInputAt(::GetTickCount());
    AfxWaitOutQuickInput(&input);
    ::InterlockedExchange(&poster.bStop, TRUE);
    EXPECT_EQ(::WaitForSingleObject(hPoster, kWaitMs), WAIT_OBJECT_0);
    ::CloseHandle(hPoster);
    EXPECT_FALSE(poster.bGaveUp) << "the start waited as long as the clicks went on";
}

// Space given to the page's focused "Next" while a slower step ran waits in the queue, addressed
// to the button; the box that the step brings comes first, and the key never reaches the page
// behind it, whose button would take it however the box's own loop dispatches it. The keys are
// posted, as a program that types for the user gives them: real keys waiting in the queue go to
// the window with the focus when they are taken, the box, whose own rule discards what was given
// before it came.
TEST_F(BoxAndStartInputTest, KeyQueuedBeforeTheBoxDoesNotReachThePageBehindIt)
{
    HWND hNext = ::GetDlgItem(m_page.m_hWnd, IDC_AFX_NEXT);
    ASSERT_NO_FATAL_FAILURE(BringPageToFront());
    // The step: this thread takes no message while the key is pressed and released.
    ASSERT_TRUE(::PostMessageA(hNext, WM_KEYDOWN, VK_SPACE, 0x00390001));
    ASSERT_TRUE(::PostMessageA(hNext, WM_KEYUP, VK_SPACE, (LPARAM)0xC0390001));

    CBoxKeys keys = {m_page.m_hWnd, false, false};
    HANDLE hKeys = ::CreateThread(NULL, 0, GiveBoxKeys, &keys, 0, NULL);
    ASSERT_TRUE(hKeys != NULL);
    AfxMessageBox(m_page.m_hWnd, "Framework test text", kBoxCaption, MB_OK);
    EXPECT_EQ(::WaitForSingleObject(hKeys, kWaitMs), WAIT_OBJECT_0);
    ::CloseHandle(hKeys);
    ASSERT_TRUE(keys.bCame) << "no box came";

    HandleWaitingMessages();
    EXPECT_EQ(m_page.m_nClicks, 0) << "the key queued before the box pressed the page's button";
}

namespace {

// A key held down on another thread: its auto-repeat every 33 ms, as the keyboard gives it, until
// heldMs have passed since the holding began or it is told to stop; then its release.
struct CKeyHolder
{
    WORD vk;
    DWORD heldMs;
    volatile LONG bStop;
    volatile LONG bReleasing;  // set just before the release is given
};

DWORD WINAPI HoldKey(void* pParam)
{
    CKeyHolder* pHolder = static_cast<CKeyHolder*>(pParam);
    DWORD dwStart = ::GetTickCount();
    for (DWORD elapsed = 33; elapsed < pHolder->heldMs && !pHolder->bStop; elapsed += 33)
    {
        WaitForClock(dwStart, elapsed);
        harness::RealKeyEvent(pHolder->vk, false);  // the key's state stays down: an auto-repeat
    }
    ::InterlockedExchange(&pHolder->bReleasing, TRUE);
    harness::RealKeyEvent(pHolder->vk, true);
    return 0;
}

// How the held key stood when the step began.
enum EKeyBefore
{
    kUpBefore,                // pressed once the step had begun
    kDownBefore,              // held since before the step began
    kDownBeforePressedAgain,  // held since before, released and pressed again once it had begun
};

struct CHeldKeyRow
{
    const char* pszName;
    EKeyBefore eBefore;
    bool bHoldsTheStart;
};

const CHeldKeyRow kHeldKeyRows[] = {
    {"PressedOnceTheStepBegan", kUpBefore, true},
    {"HeldSinceBeforeTheStep", kDownBefore, false},
    {"HeldSinceBeforeReleasedAndPressedAgain", kDownBeforePressedAgain, true},
};

void PrintTo(const CHeldKeyRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

class HeldKeyStartTest : public BoxAndStartInputTest,
                         public ::testing::WithParamInterface<CHeldKeyRow>
{
protected:
    void TearDown() override
    {
        harness::RealKeyEvent(VK_RETURN,
                              true);  // never left down for the next test, whatever failed
        HandleWaitingMessages();
        BoxAndStartInputTest::TearDown();
    }
};

}  // namespace

// Enter held on "Next" with its auto-repeat, for three double-click times, past the longest that
// quick input holds the start back: a key pressed for the step holds the start until it is let
// go, one held since before the step holds nothing. (Wine sets its state of a key given by
// SendInput back to up whenever a window takes the focus, while the auto-repeat goes on: the
// wait must not take that for the release.)
TEST_P(HeldKeyStartTest, StartsOnceNoKeyPressedForTheStepIsDown)
{
    const CHeldKeyRow& row = GetParam();
    const WORD vk = VK_RETURN;
    ASSERT_NO_FATAL_FAILURE(BringPageToFront());
    // The key as the keyboard state had it when the step began; a key down then is down.
    AFX_STEP_INPUT input = StepInputAt(::GetTickCount());
    input.abDownBefore[vk] = row.eBefore != kUpBefore;
    if (row.eBefore != kUpBefore)
    {
        ASSERT_TRUE(harness::RealKeyEvent(vk, false));
    }
    if (row.eBefore == kDownBeforePressedAgain)
    {
        ASSERT_TRUE(harness::RealKeyEvent(vk, true));
    }
    if (row.eBefore != kDownBefore)
    {
        ASSERT_TRUE(harness::RealKeyEvent(vk, false));
    }

    // A key that holds nothing up is held ten double-click times: far longer than the start may
    // take.
    const DWORD dwDoubleClick = ::GetDoubleClickTime();
    CKeyHolder holder = {vk, (row.bHoldsTheStart ? 3 : 10) * dwDoubleClick, FALSE, FALSE};
    HANDLE hHolder = ::CreateThread(NULL, 0, HoldKey, &holder, 0, NULL);
    ASSERT_TRUE(hHolder != NULL);
    AfxWaitOutQuickInput(&input);
    bool bDownAtStart = ::InterlockedCompareExchange(&holder.bReleasing, FALSE, FALSE) == FALSE;
    ::InterlockedExchange(&holder.bStop, TRUE);
    EXPECT_EQ(::WaitForSingleObject(hHolder, kWaitMs), WAIT_OBJECT_0);
    ::CloseHandle(hHolder);

    if (row.bHoldsTheStart)
    {
        EXPECT_FALSE(bDownAtStart) << "the start came while the key pressed for it was held";
        EXPECT_FALSE(InputWaiting()) << "the held key's messages are still waiting";
    }
    else
    {
        EXPECT_TRUE(bDownAtStart) << "the key held since before the step held the start back";
    }
}

INSTANTIATE_TEST_SUITE_P(RealKeys, HeldKeyStartTest, ::testing::ValuesIn(kHeldKeyRows),
                         harness::CaseName());

// The keys down before a step are those of the thread's keyboard state when its handler runs; a
// modifier counts down on either side whichever side the state names.
TEST_F(BoxAndStartInputTest, StepInputTakesTheKeyboardState)
{
    BYTE abState[256];
    ASSERT_TRUE(::GetKeyboardState(abState));
    BYTE abWith[256];
    memcpy(abWith, abState, sizeof(abWith));
    abWith[VK_SHIFT] = abWith[VK_LSHIFT] = 0x80;
    abWith[VK_RETURN] = 0;
    ASSERT_TRUE(::SetKeyboardState(abWith));
    AFX_STEP_INPUT input;
    AfxGetStepInput(&input);
    ::SetKeyboardState(abState);

    EXPECT_EQ(input.dwTime, (DWORD)::GetMessageTime());
    EXPECT_TRUE(input.abDownBefore[VK_SHIFT]);
    EXPECT_TRUE(input.abDownBefore[VK_LSHIFT]);
    EXPECT_TRUE(input.abDownBefore[VK_RSHIFT]) << "a Shift held on the left counts on the right";
    EXPECT_FALSE(input.abDownBefore[VK_RETURN]);
}
