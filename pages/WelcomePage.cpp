#include "pages/WelcomePage.h"

#include <stdlib.h>
#include <string.h>

#include "engine/InstallFolder.h"
#include "engine/Settings.h"
#include "pages/BrowseForFolder.h"
#include "pages/DriverPage.h"
#include "pages/PageHandoff.h"
#include "pages/SetupRun.h"
#include "pages/WelcomePicture.h"
#include "res/resource.h"

// The welcome page's refusals of a folder, one for each reason, each followed by the folder, in
// code page 949.
// "설치 폴더는 드라이브 문자로 시작하는 전체 경로로 입력해 주십시오.\r\n예: C:\\KAVRINTO\r\n\r\n"
// (type the install folder as a full path that starts with a drive letter, e.g. C:\KAVRINTO)
static const char kNotFullPathText[] =
    "\xbc\xb3\xc4\xa1 \xc6\xfa\xb4\xf5\xb4\xc2 \xb5\xe5\xb6\xf3\xc0\xcc\xba\xea \xb9\xae\xc0\xda"
    "\xb7\xce \xbd\xc3\xc0\xdb\xc7\xcf\xb4\xc2 \xc0\xfc\xc3\xbc \xb0\xe6\xb7\xce\xb7\xce \xc0\xd4"
    "\xb7\xc2\xc7\xd8 \xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0.\r\n"
    "\xbf\xb9: C:\\KAVRINTO\r\n\r\n";
// "폴더 이름으로 쓸 수 없는 이름이 들어 있습니다.\r\nCON, PRN, AUX, NUL, COM1~COM9, LPT1~LPT9와
// 콜론(:)은 폴더 이름에 쓸 수 없습니다.\r\n\r\n" (the folder holds a name that no folder may
// have; these names and the colon cannot be used in folder names)
static const char kReservedNameText[] =
    "\xc6\xfa\xb4\xf5 \xc0\xcc\xb8\xa7\xc0\xb8\xb7\xce \xbe\xb5 \xbc\xf6 \xbe\xf8\xb4\xc2 \xc0\xcc"
    "\xb8\xa7\xc0\xcc \xb5\xe9\xbe\xee \xc0\xd6\xbd\xc0\xb4\xcf\xb4\xd9.\r\n"
    "CON, PRN, AUX, NUL, COM1~COM9, LPT1~LPT9\xbf\xcd \xc4\xdd\xb7\xd0(:)\xc0\xba \xc6\xfa\xb4\xf5 "
    "\xc0\xcc\xb8\xa7\xbf\xa1 \xbe\xb5 \xbc\xf6 \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.\r\n\r\n";
// "설치 폴더의 경로가 너무 깁니다.\r\n더 짧은 경로를 입력해 주십시오.\r\n\r\n" (the install
// folder's path is too long; type a shorter path)
static const char kTooLongText[] =
    "\xbc\xb3\xc4\xa1 \xc6\xfa\xb4\xf5\xc0\xc7 \xb0\xe6\xb7\xce\xb0\xa1 \xb3\xca\xb9\xab \xb1\xe9"
    "\xb4\xcf\xb4\xd9.\r\n"
    "\xb4\xf5 \xc2\xaa\xc0\xba \xb0\xe6\xb7\xce\xb8\xa6 \xc0\xd4\xb7\xc2\xc7\xd8 \xc1\xd6\xbd\xca"
    "\xbd\xc3\xbf\xc0.\r\n\r\n";
// "설치 폴더를 만들 수 없습니다.\r\n다른 폴더를 선택해 주십시오.\r\n\r\n" (the install folder
// cannot be made; choose another folder), followed by the folder and the system's message
static const char kNotMadeText[] =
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

// The first lines of the refusal for a verdict.
static const char* RefusalFor(InstallFolderVerdict eVerdict)
{
    switch (eVerdict)
    {
    case kFolderNotFullPath:
        return kNotFullPathText;
    case kFolderReservedName:
        return kReservedNameText;
    case kFolderTooLong:
        return kTooLongText;
    default:
        return kNotMadeText;
    }
}

// The system's own message for dwError, in the system's language, without the line break that
// ends it; empty when the system has none.
static CString SystemMessageFor(DWORD dwError)
{
    CString strMessage;
    char* pszMessage = NULL;
    DWORD nLength = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     NULL, dwError, 0, (LPSTR)&pszMessage, 0, NULL);
    if (nLength == 0 || pszMessage == NULL)
        return strMessage;
    while (nLength > 0 && (pszMessage[nLength - 1] == '\r' || pszMessage[nLength - 1] == '\n' ||
                           pszMessage[nLength - 1] == ' '))
        --nLength;
    strMessage.Format("%.*s", (int)nLength, pszMessage);
    ::LocalFree(pszMessage);
    return strMessage;
}

// The refusal's text: the reason's lines, the folder, and for a folder that could not be made
// the system's message for what stopped it, on a line of its own.
static CString RefusalText(const InstallFolderResult& result)
{
    CString strText;
    strText.Format("%s%s", RefusalFor(result.eVerdict), (const char*)result.strFolder);
    CString strMessage;
    if (result.eVerdict == kFolderNotMade && result.dwError != 0)
        strMessage = SystemMessageFor(result.dwError);
    if (!strMessage.IsEmpty())
    {
        CString strWithMessage;
        strWithMessage.Format("%s\r\n%s", (const char*)strText, (const char*)strMessage);
        strText = strWithMessage;
    }
    return strText;
}

// Turns the folder field's text into the install folder, makes it and its driver folder and
// stores it. A folder the run cannot install into whole is refused with a warning that says why:
// the page stays with the field as typed, nothing is stored, and no folder made on the way
// stays. FALSE then. The field keeps the text as typed also when the folder is taken.
BOOL CWelcomePage::PrepareInstallFolders()
{
    // A field that cannot be read names no folder: refused as an empty one, never taken as the
    // folder the field showed before.
    if (!UpdateData(TRUE))
        m_strPath.Empty();
    InstallFolderResult result = MakeInstallFolder(m_strPath);
    if (result.eVerdict != kFolderTaken)
    {
        AfxMessageBox(m_hWnd, RefusalText(result), kFolderRefusedCaption, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    CSetupRun* pRun = GetSetupRun();
    pRun->m_strInstallFolder = result.strFolder;
    if (!WriteSetting(HKEY_CURRENT_USER, kSettingsKeyForFilePath, kFilePathValue, result.strFolder))
        pRun->m_report.bSettingNotStored = TRUE;
    return TRUE;
}
