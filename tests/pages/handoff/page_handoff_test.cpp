// The page hand-off with real dialogs of this program's own templates: a successor whose template
// does not exist, and one that can be created. Each is handed off to twice, as a forward button's
// handler that runs twice does: the pages, the pointer and the named control after each time.
#include <gtest/gtest.h>

#include <windows.h>

#include "pages/PageHandoff.h"
#include "tests/pages/handoff/HandoffTemplates.h"

namespace {

// A successor page of the template nTemplate; it counts the calls of its Create.
template <UINT nTemplate>
class CSuccessorPage : public CDialog
{
public:
    CSuccessorPage() : CDialog(nTemplate) {}

    virtual BOOL Create(CWnd* pParentWnd)
    {
        ++s_nCreateCalls;
        return CDialog::Create(nTemplate, pParentWnd);
    }

    static int s_nCreateCalls;

protected:
    virtual void OnOK() {}
    virtual void OnCancel() {}
};

template <UINT nTemplate>
int CSuccessorPage<nTemplate>::s_nCreateCalls = 0;

typedef CSuccessorPage<IDD_TEST_SUCCESSOR> CCreatablePage;
typedef CSuccessorPage<IDD_TEST_MISSING> CMissingTemplatePage;

class CCurrentPage : public CDialog
{
public:
    CCurrentPage() : CDialog(IDD_TEST_CURRENT) {}

protected:
    virtual void OnOK() {}
    virtual void OnCancel() {}
};

class PageHandoffTest : public ::testing::Test
{
protected:
    virtual void SetUp()
    {
        ASSERT_TRUE(m_current.Create(IDD_TEST_CURRENT, NULL));
        m_current.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_current.m_hWnd);
        m_current.SetActiveWindow();
        m_hField = ::GetDlgItem(m_current.m_hWnd, IDC_TEST_FIELD);
        ::SetFocus(m_hField);
        ASSERT_EQ(::GetActiveWindow(), m_current.m_hWnd);
        ASSERT_EQ(::GetFocus(), m_hField);
    }

    virtual void TearDown()
    {
        if (m_current.m_hWnd != NULL)
            ::DestroyWindow(m_current.m_hWnd);
    }

    // The current page is the one page on screen, active, its field focused, "Next  >>" enabled.
    void ExpectCurrentPageStays()
    {
        EXPECT_TRUE(::IsWindowVisible(m_current.m_hWnd));
        EXPECT_EQ(::GetActiveWindow(), m_current.m_hWnd) << "the current page lost the activation";
        EXPECT_EQ(::GetFocus(), m_hField) << "the current page lost the keyboard focus";
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(m_current.m_hWnd, IDC_TEST_NEXT)));
    }

    // The successor stands on screen, active and owned by the current page, which is hidden with
    // "Next  >>" disabled.
    void ExpectSuccessorShown(HWND hSuccessor)
    {
        ASSERT_TRUE(hSuccessor != NULL);
        EXPECT_TRUE(::IsWindowVisible(hSuccessor));
        EXPECT_EQ(::GetWindow(hSuccessor, GW_OWNER), m_current.m_hWnd);
        EXPECT_EQ(::GetActiveWindow(), hSuccessor);
        EXPECT_FALSE(::IsWindowVisible(m_current.m_hWnd));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_current.m_hWnd, IDC_TEST_NEXT)));
    }

    CCurrentPage m_current;
    HWND m_hField = NULL;
};

}  // namespace

TEST_F(PageHandoffTest, SuccessorThatCannotBeCreatedLeavesTheCurrentPageAsItWas)
{
    CMissingTemplatePage::s_nCreateCalls = 0;
    CMissingTemplatePage* pSuccessor = NULL;

    HandOffToPage(&m_current, pSuccessor, IDC_TEST_NEXT);
    ASSERT_TRUE(pSuccessor != NULL) << "the successor object was not kept";
    CMissingTemplatePage* pKept = pSuccessor;
    EXPECT_TRUE(pSuccessor->m_hWnd == NULL);
    EXPECT_EQ(CMissingTemplatePage::s_nCreateCalls, 1);
    ExpectCurrentPageStays();

    // A later press finds the object kept: it creates nothing and, with no window, activates
    // nothing.
    HandOffToPage(&m_current, pSuccessor, IDC_TEST_NEXT);
    EXPECT_EQ(pSuccessor, pKept);
    EXPECT_TRUE(pSuccessor->m_hWnd == NULL);
    EXPECT_EQ(CMissingTemplatePage::s_nCreateCalls, 1);
    ExpectCurrentPageStays();
    delete pSuccessor;
}

TEST_F(PageHandoffTest, SuccessorIsCreatedOnceAndThenOnlyActivated)
{
    CCreatablePage::s_nCreateCalls = 0;
    CCreatablePage* pSuccessor = NULL;

    HandOffToPage(&m_current, pSuccessor, IDC_TEST_NEXT);
    ASSERT_TRUE(pSuccessor != NULL);
    CCreatablePage* pKept = pSuccessor;
    HWND hSuccessor = pSuccessor->m_hWnd;
    EXPECT_EQ(CCreatablePage::s_nCreateCalls, 1);
    ExpectSuccessorShown(hSuccessor);

    // Again: the successor is only activated.
    HandOffToPage(&m_current, pSuccessor, IDC_TEST_NEXT);
    EXPECT_EQ(pSuccessor, pKept);
    EXPECT_EQ(pSuccessor->m_hWnd, hSuccessor);
    EXPECT_EQ(CCreatablePage::s_nCreateCalls, 1);
    ExpectSuccessorShown(hSuccessor);

    ::DestroyWindow(hSuccessor);
    delete pSuccessor;
}
