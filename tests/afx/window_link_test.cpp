// The link between a framework object and its window: GetDlgItem gives each call a wrapper of
// its own, and a dialog object stands for no window once its window is destroyed.
#include <gtest/gtest.h>

#include <windows.h>

#include "afx/afx.h"
#include "tests/afx/AfxTestDialogs.h"

namespace {

class CLinkDialog : public CDialog
{
public:
    CLinkDialog() : CDialog(IDD_AFX_TEST) {}

protected:
    virtual void OnOK() {}
    virtual void OnCancel() {}
};

}  // namespace

TEST(WindowLinkTest, GetDlgItemGivesEachCallItsOwnWrapper)
{
    CLinkDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_AFX_TEST, NULL));
    CWnd wndField = dialog.GetDlgItem(IDC_AFX_FIELD);
    CWnd wndNext = dialog.GetDlgItem(IDC_AFX_NEXT);
    CWnd wndNone = dialog.GetDlgItem(4242);
    // Each still stands for its own control after the later calls.
    EXPECT_EQ(wndField.m_hWnd, ::GetDlgItem(dialog.m_hWnd, IDC_AFX_FIELD));
    EXPECT_EQ(wndNext.m_hWnd, ::GetDlgItem(dialog.m_hWnd, IDC_AFX_NEXT));
    EXPECT_TRUE(wndField.m_hWnd != NULL);
    EXPECT_TRUE(wndNext.m_hWnd != NULL);
    EXPECT_TRUE(wndNone.m_hWnd == NULL);

    // A wrapper never destroys its window.
    {
        CWnd wndGone = dialog.GetDlgItem(IDC_AFX_IDENTIFY);
    }
    EXPECT_TRUE(::IsWindow(::GetDlgItem(dialog.m_hWnd, IDC_AFX_IDENTIFY)));
    ::DestroyWindow(dialog.m_hWnd);
}

TEST(WindowLinkTest, DestroyedWindowLeavesTheObjectWithoutOne)
{
    CLinkDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_AFX_TEST, NULL));
    HWND hDialog = dialog.m_hWnd;
    EXPECT_EQ(::GetWindowLongPtrA(hDialog, DWLP_USER), (LONG_PTR)&dialog);

    ASSERT_TRUE(::DestroyWindow(hDialog));
    EXPECT_TRUE(dialog.m_hWnd == NULL);
    EXPECT_FALSE(::IsWindow(hDialog));
}
