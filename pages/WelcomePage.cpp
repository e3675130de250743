#include "pages/WelcomePage.h"

#include <stdlib.h>
#include <string.h>

#include "engine/InstallPaths.h"
#include "engine/Settings.h"
#include "pages/BrowseForFolder.h"
#include "pages/DriverPage.h"
#include "pages/PageHandoff.h"
#include "pages/SetupRun.h"
#include "pages/WelcomePicture.h"
#include "res/resource.h"

// "설치 폴더를 만들 수 없습니다.\r\n다른 폴더를 선택해 주십시오.\r\n\r\n" (the install folder
// cannot be made; choose another folder), followed by the folder
static const char kFolderRefused[] =
    "\xbc\xb3\xc4\xa1\x20\xc6\xfa\xb4\xf5\xb8\xa6\x20\xb8\xb8\xb5\xe9\x20\xbc\xf6\x20\xbe\xf8"
    "\xbd\xc0\xb4\xcf\xb4\xd9\x2e\r\n"
    "\xb4\xd9\xb8\xa5\x20\xc6\xfa\xb4\xf5\xb8\xa6\x20\xbc\xb1\xc5\xc3\xc7\xd8\x20\xc1\xd6\xbd"
    "\xca\xbd\xc3\xbf\xc0\x2e\r\n\r\n";
static const char kFolderRefusedCaption[] = "KAVRINTO";

static const char kInfoText[] = "\r\nKAVRINTO \r\n USB Downloader Ver 1.3 \r\n";

BEGIN_MESSAGE_MAP(CWelcomePage, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_WELCOME_NEXT, &CWelcomePage::OnNext)
    ON_BN_CLICKED(IDC_WELCOME_EXIT, &CWelcomePage::OnExit)
    ON_BN_CLICKED(IDC_WELCOME_BROWSE, &CWelcomePage::OnBrowse)
END_MESSAGE_MAP()

CWelcomePage::CWelcomePage(CWnd* pParent)
    : CDialog(IDD_WELCOME, pParent), m_pDriverPage(NULL), m_bBrowserOpen(FALSE), m_hWndBrowser(NULL)
{
    m_hIcon = ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

void CWelcomePage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WELCOME_INFO, m_strInfo);
    DDV_MaxChars(pDX, m_strInfo, 50);
    DDX_Text(pDX, IDC_WELCOME_FOLDER, m_strPath);
}

BOOL CWelcomePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    ShowPictureAtPageScale(m_hWnd);

    // Every run starts from the default folder, whatever an earlier run stored.
    m_strInfo = kInfoText;
    m_strPath = kDefaultInstallFolder;
    UpdateData(FALSE);
    GetSetupRun()->m_strInstallFolder = m_strPath;
    return TRUE;
}

// Draws the icon when the page is minimised; otherwise the dialog paints itself.
void CWelcomePage::OnPaint()
{
    if (!IsIconic())
    {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
    int cxIcon = ::GetSystemMetrics(SM_CXICON);
    int cyIcon = ::GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    int x = (rect.right - rect.left - cxIcon + 1) / 2;
    int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

// The cursor shown while the minimised page is dragged.
HCURSOR CWelcomePage::OnQueryDragIcon()
{
    return (HCURSOR)m_hIcon;
}

void CWelcomePage::OnNext()
{
    // Before the driver page, which reads the install folder; a refused folder keeps the page.
    if (!PrepareInstallFolders())
        return;
    HandOffToPage(this, m_pDriverPage, IDC_WELCOME_NEXT);
}

void CWelcomePage::OnExit()
{
    exit(0);
}

// "Browse" replaces the folder field with the browser's result, or with the default folder when
// the browser gave none; the result is stored as "FilePath" either way. The browser has no owner,
// so "Next  >>" can be pressed while it is open: once that has handed over to the driver page,
// the run's install folder is fixed, and a browser that closes later changes nothing.
void CWelcomePage::OnBrowse()
{
    // The browser's own loop goes on serving this page: "Browse" pressed again meanwhile would
    // open a second browser on top of the first. The one open may stand behind the page (a
    // click on the page brings the page forward): it comes to the front instead.
    if (m_bBrowserOpen)
    {
        if (m_hWndBrowser != NULL)
            ::SetForegroundWindow(m_hWndBrowser);
        return;
    }
    char szPath[MAX_PATH];
    memset(szPath, 0, sizeof(szPath));
    m_bBrowserOpen = TRUE;
    BrowseInstallFolder(NULL, szPath, &m_hWndBrowser);
    m_bBrowserOpen = FALSE;
    m_hWndBrowser = NULL;
    if (HasHandedOffTo(m_pDriverPage))
        return;
    WriteSetting(HKEY_CURRENT_USER, kSettingsKeyForFilePath, kFilePathValue, szPath);

    m_strPath = szPath;
    if (m_strPath.IsEmpty())
        m_strPath = kDefaultInstallFolder;
    GetSetupRun()->m_strInstallFolder = m_strPath;
    UpdateData(FALSE);
}

// Turns the folder field's text into the install folder, makes it and its driver folder and
// stores it. A folder the run cannot install into whole, or that is no full path, is refused with
// a warning: the page stays with the field as typed, nothing is stored, and no folder made on the
// way stays. FALSE then.
BOOL CWelcomePage::PrepareInstallFolders()
{
    // A field that cannot be read names no folder: refused as an empty one, never taken as the
    // folder the field showed before.
    if (!UpdateData(TRUE))
        m_strPath.Empty();
    CString strInstallFolder = InstallFolderFor(m_strPath);
    if (!MakeInstallFolders(strInstallFolder))
    {
        CString strText;
        strText.Format("%s%s", kFolderRefused, (const char*)strInstallFolder);
        AfxMessageBox(m_hWnd, strText, kFolderRefusedCaption, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    CSetupRun* pRun = GetSetupRun();
    pRun->m_strInstallFolder = strInstallFolder;
    if (!WriteSetting(HKEY_CURRENT_USER, kSettingsKeyForFilePath, kFilePathValue, strInstallFolder))
        pRun->m_report.bSettingNotStored = TRUE;
    return TRUE;
}
