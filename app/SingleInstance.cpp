#include "app/SingleInstance.h"

#include "afx/afxfront.h"
#include "afx/afxlatercalls.h"

// "Local\" puts both names into the session's namespace: another user's session has an installer
// of its own. The names share one namespace with every other kind of named object, hence the
// number that no other program uses. Where the system has no namespaces (Windows 9x, NT 4.0)
// the names go without "Local\" (AfxSessionObjectName), which such systems refuse in a name.
static const char kClaimName[] = "Local\\KAVRINTO Setup {85EB30DD-B0C2-49CC-A766-B35231492E38}";
// Holds the process id of the installer that made the claim, for a later start to find its
// windows: a caption could be another program's too.
static const char kProcessIdName[] =
    "Local\\KAVRINTO Setup process id {85EB30DD-B0C2-49CC-A766-B35231492E38}";

// How long a second start waits for the running installer's window to be there and answer, how
// often it looks, and how long one look waits for an answer.
static const DWORD kWaitForWindowMs = 5000;
static const DWORD kLookEveryMs = 100;
static const DWORD kAnswerMs = 250;

// Both handles stay open until the process ends, which releases them.
static HANDLE s_hClaim = NULL;
static HANDLE s_hProcessId = NULL;

// What the mapping holds: the installer's process id and that of the program it waits for, 0
// while it waits for none.
struct CPublishedIds
{
    DWORD dwInstaller;
    DWORD dwAwaited;
};

// The published ids for writing; NULL when there are none. Unmap with UnmapViewOfFile.
static CPublishedIds* MapIdsForWriting()
{
    if (s_hProcessId == NULL)
        return NULL;
    return (CPublishedIds*)::MapViewOfFile(s_hProcessId, FILE_MAP_WRITE, 0, 0,
                                           sizeof(CPublishedIds));
}

static void PublishProcessId()
{
    s_hProcessId =
        ::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(CPublishedIds),
                             AfxSessionObjectName(kProcessIdName));
    CPublishedIds* pIds = MapIdsForWriting();
    if (pIds == NULL)
        return;
    pIds->dwInstaller = ::GetCurrentProcessId();
    pIds->dwAwaited = 0;
    ::UnmapViewOfFile(pIds);
}

void PublishAwaitedProgram(DWORD dwProcessId)
{
    CPublishedIds* pIds = MapIdsForWriting();
    if (pIds == NULL)
        return;
    pIds->dwAwaited = dwProcessId;
    ::UnmapViewOfFile(pIds);
}

BOOL ClaimOnlyInstallerInSession()
{
    s_hClaim = ::CreateMutexA(NULL, FALSE, AfxSessionObjectName(kClaimName));
    DWORD dwError = ::GetLastError();
    if (s_hClaim == NULL)
    {
        // An installer run by another account in this session (an administrator's, after an
        // elevation prompt) holds a claim that this account may not open.
        return dwError != ERROR_ACCESS_DENIED;
    }
    if (dwError == ERROR_ALREADY_EXISTS)
    {
        ::CloseHandle(s_hClaim);
        s_hClaim = NULL;
        return FALSE;
    }
    PublishProcessId();
    return TRUE;
}

// The process ids that the running installer published; both 0 while there are none yet.
static CPublishedIds RunningInstallerIds()
{
    CPublishedIds ids = {0, 0};
    HANDLE hMapping =
        ::OpenFileMappingA(FILE_MAP_READ, FALSE, AfxSessionObjectName(kProcessIdName));
    if (hMapping == NULL)
        return ids;
    const CPublishedIds* pIds =
        (const CPublishedIds*)::MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, sizeof(CPublishedIds));
    if (pIds != NULL)
    {
        ids = *pIds;
        ::UnmapViewOfFile(pIds);
    }
    ::CloseHandle(hMapping);
    return ids;
}

// A window whose thread is in its message loop. An installer inside an installation step does
// not answer: while it waits for the driver setup program, that program's window is the one the
// user needs in front, not the page behind it.
static BOOL Answers(HWND hWindow)
{
    DWORD_PTR dwResult = 0;
    return ::SendMessageTimeoutA(hWindow, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, kAnswerMs,
                                 &dwResult) != 0;
}

void BringRunningInstallerToFront()
{
    HWND hWindow = NULL;
    DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        CPublishedIds ids = RunningInstallerIds();
        // While the installer waits for the driver setup program, that program's window is the
        // one the user needs, wherever it stands.
        hWindow = AfxFrontmostWindowOf(ids.dwAwaited);
        if (hWindow != NULL)
            break;
        hWindow = AfxFrontmostWindowOf(ids.dwInstaller);
        if (hWindow != NULL && Answers(hWindow))
            break;
        if (::GetTickCount() - dwStart >= kWaitForWindowMs)
            return;
        ::Sleep(kLookEveryMs);
    }
    // Restored when minimised (the welcome page, from its taskbar button). Allowed: this process
    // was just started by the user, from the foreground process.
    AfxBringWindowToFront(hWindow);
}
