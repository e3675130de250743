// The disabled-click rule of the framework's dialogs: a click reported by a disabled button
// does nothing, however it came; the same command without a reporting control (a menu, an
// accelerator) and every click of an enabled button reach the handler.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>

#include "afx/afx.h"
#include "tests/afx/AfxTestDialogs.h"
#include "tests/afx/ClickCountingDialog.h"
#include "tests/support/CaseNames.h"

namespace {

enum EClick
{
    kSentBmClick,       // BM_CLICK sent to the button
    kPostedBmClick,     // BM_CLICK posted to it and the queue emptied
    kReportedByButton,  // WM_COMMAND BN_CLICKED with the button as the reporting control
    kWithoutControl,    // WM_COMMAND BN_CLICKED with no control, as a menu or an accelerator
};

struct CClickRow
{
    const char* pszName;
    bool bEnabled;
    EClick eClick;
    int nClicks;  // that reach the handler
};

const CClickRow kClickRows[] = {
    {"EnabledSentBmClick", true, kSentBmClick, 1},
    {"EnabledPostedBmClick", true, kPostedBmClick, 1},
    {"EnabledReportedByTheButton", true, kReportedByButton, 1},
    {"DisabledSentBmClick", false, kSentBmClick, 0},
    {"DisabledPostedBmClick", false, kPostedBmClick, 0},
    {"DisabledReportedByTheButton", false, kReportedByButton, 0},
    {"DisabledButtonsCommandWithoutAControl", false, kWithoutControl, 1},
};

// A failing row is named, not dumped byte by byte.
void PrintTo(const CClickRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

class DisabledClickTest : public ::testing::TestWithParam<CClickRow>
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dialog.Create(IDD_AFX_TEST, NULL)); }
    void TearDown() override
    {
        if (m_dialog.m_hWnd != NULL)
            ::DestroyWindow(m_dialog.m_hWnd);
    }

    CClickCountingDialog m_dialog;
};

}  // namespace

TEST_P(DisabledClickTest, ReachesTheHandlerOnlyFromAnEnabledButton)
{
    const CClickRow& row = GetParam();
    HWND hDialog = m_dialog.m_hWnd;
    HWND hNext = ::GetDlgItem(hDialog, IDC_AFX_NEXT);
    ASSERT_TRUE(hNext != NULL);
    ::EnableWindow(hNext, row.bEnabled);

    switch (row.eClick)
    {
    case kSentBmClick:
        ::SendMessageA(hNext, BM_CLICK, 0, 0);
        break;
    case kPostedBmClick:
    {
        ASSERT_TRUE(::PostMessageA(hNext, BM_CLICK, 0, 0));
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        break;
    }
    case kReportedByButton:
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_AFX_NEXT, BN_CLICKED), (LPARAM)hNext);
        break;
    case kWithoutControl:
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_AFX_NEXT, BN_CLICKED), 0);
        break;
    }
    EXPECT_EQ(m_dialog.m_nClicks, row.nClicks);
    EXPECT_EQ(::IsWindowEnabled(hNext) != 0, row.bEnabled) << "the click changed the button";
}

INSTANTIATE_TEST_SUITE_P(Clicks, DisabledClickTest, ::testing::ValuesIn(kClickRows),
                         harness::CaseName());
