// The early-input rule where a window comes that is not a page: a message box shown right after
// a click or key (AfxMessageBox) and a program started for the user (AfxWaitOutQuickInput, which
// holds the start back until quick input has come and gone, and discards it).
#include <gtest/gtest.h>

#include <windows.h>

#include "afx/afx.h"
#include "tests/afx/AfxTestDialogs.h"
#include "tests/afx/ClickCountingDialog.h"
#include "tests/support/MessageBox.h"
#include "tests/support/Wait.h"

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
    AfxWaitOutQuickInput(click.time - 300);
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
    AfxWaitOutQuickInput(::GetTickCount());
    ::InterlockedExchange(&poster.bStop, TRUE);
    EXPECT_EQ(::WaitForSingleObject(hPoster, kWaitMs), WAIT_OBJECT_0);
    ::CloseHandle(hPoster);
    EXPECT_FALSE(poster.bGaveUp) << "the start waited as long as the clicks went on";
}
