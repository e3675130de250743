// The message-map dispatch: a command goes to the handler of the most derived class that maps
// it, then to a base class's, and one that no page maps to the application object; the
// notification code must match; Enter and Esc arrive as OnOK and OnCancel; WM_QUERYDRAGICON's
// handler gives the message's result.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

#include "afx/afx.h"
#include "tests/afx/AfxTestDialogs.h"
#include "tests/support/CaseNames.h"

namespace {

const UINT kBaseCommand = 2001;
const UINT kUnmappedCommand = 3000;
const UINT kHelpCommand = 0xE146;  // ID_HELP

// Every handler says it ran in one record.
std::string s_calls;

class CBaseMapDialog : public CDialog
{
public:
    CBaseMapDialog() : CDialog(IDD_AFX_TEST) {}

protected:
    afx_msg void OnBaseIdentify() { s_calls += "BaseIdentify;"; }
    afx_msg void OnBaseCommand() { s_calls += "BaseCommand;"; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseMapDialog, CDialog)
    ON_BN_CLICKED(IDC_AFX_IDENTIFY, &CBaseMapDialog::OnBaseIdentify)
    ON_COMMAND(kBaseCommand, &CBaseMapDialog::OnBaseCommand)
END_MESSAGE_MAP()

class CDerivedMapDialog : public CBaseMapDialog
{
public:
    static HCURSOR DragCursor() { return (HCURSOR)(UINT_PTR)0x1234; }

protected:
    virtual void OnOK() { s_calls += "OK;"; }
    virtual void OnCancel() { s_calls += "Cancel;"; }
    afx_msg void OnIdentify() { s_calls += "Identify;"; }
    afx_msg void OnNext() { s_calls += "Next;"; }
    afx_msg HCURSOR OnQueryDragIcon()
    {
        s_calls += "QueryDragIcon;";
        return DragCursor();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedMapDialog, CBaseMapDialog)
    ON_BN_CLICKED(IDC_AFX_NEXT, &CDerivedMapDialog::OnNext)
    ON_BN_CLICKED(IDC_AFX_IDENTIFY, &CDerivedMapDialog::OnIdentify)
    ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

class CMapTestApp : public CWinApp
{
protected:
    afx_msg void OnHelpCommand() { s_calls += "AppHelp;"; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMapTestApp, CWinApp)
    ON_COMMAND(kHelpCommand, &CMapTestApp::OnHelpCommand)
END_MESSAGE_MAP()

struct CDispatchRow
{
    const char* pszName;
    UINT nMessage;
    UINT nId;           // for WM_COMMAND
    UINT nCode;         // for WM_COMMAND
    bool bFromControl;  // lParam is the control nId (a click), or 0 (a menu or a command)
    const char* pszCalls;
};

const CDispatchRow kDispatchRows[] = {
    {"ClickMappedByTheClass", WM_COMMAND, IDC_AFX_NEXT, BN_CLICKED, true, "Next;"},
    {"ClickMappedByTheClassAndItsBase", WM_COMMAND, IDC_AFX_IDENTIFY, BN_CLICKED, true,
     "Identify;"},
    {"CommandMappedByTheBaseOnly", WM_COMMAND, kBaseCommand, 0, false, "BaseCommand;"},
    {"OtherNotificationOfAMappedButton", WM_COMMAND, IDC_AFX_NEXT, BN_DOUBLECLICKED, true, ""},
    {"Enter", WM_COMMAND, IDOK, BN_CLICKED, false, "OK;"},
    {"Esc", WM_COMMAND, IDCANCEL, BN_CLICKED, false, "Cancel;"},
    {"CommandNoPageMapsGoesToTheApplication", WM_COMMAND, kHelpCommand, 0, false, "AppHelp;"},
    {"CommandNobodyMaps", WM_COMMAND, kUnmappedCommand, 0, false, ""},
    {"QueryDragIcon", WM_QUERYDRAGICON, 0, 0, false, "QueryDragIcon;"},
};

// A failing row is named, not dumped byte by byte.
void PrintTo(const CDispatchRow& row, std::ostream* pOut)
{
    *pOut << row.pszName;
}

class MessageMapTest : public ::testing::TestWithParam<CDispatchRow>
{
protected:
    void SetUp() override
    {
        s_calls.clear();
        ASSERT_TRUE(m_dialog.Create(IDD_AFX_TEST, NULL));
    }
    void TearDown() override
    {
        if (m_dialog.m_hWnd != NULL)
            ::DestroyWindow(m_dialog.m_hWnd);
    }

    CMapTestApp m_app;  // AfxGetApp() while the test runs
    CDerivedMapDialog m_dialog;
};

}  // namespace

TEST_P(MessageMapTest, GoesToTheHandlerThatMapsIt)
{
    const CDispatchRow& row = GetParam();
    ASSERT_EQ(AfxGetApp(), &m_app);
    HWND hDialog = m_dialog.m_hWnd;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    if (row.nMessage == WM_COMMAND)
    {
        wParam = MAKEWPARAM(row.nId, row.nCode);
        lParam = row.bFromControl ? (LPARAM)::GetDlgItem(hDialog, row.nId) : 0;
        ASSERT_TRUE(!row.bFromControl || lParam != 0);
    }
    LRESULT lResult = ::SendMessageA(hDialog, row.nMessage, wParam, lParam);
    EXPECT_EQ(s_calls, row.pszCalls);
    if (row.nMessage == WM_QUERYDRAGICON)
    {
        EXPECT_EQ((HCURSOR)lResult, CDerivedMapDialog::DragCursor());
    }
    EXPECT_TRUE(::IsWindow(hDialog)) << "the dialog was closed";
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageMapTest, ::testing::ValuesIn(kDispatchRows),
                         harness::CaseName());
