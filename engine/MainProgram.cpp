#include "engine/MainProgram.h"

#include <shlobj.h>
#include <string.h>

#include "afx/afxcom.h"
#include "engine/PathLimits.h"
#include "engine/PayloadWriter.h"
#include "engine/Settings.h"

static const char kShortcutDescription[] = "KAVRINTO";

// Saves the desktop shortcut to pszProgram. TRUE when it was saved.
static BOOL SaveShortcutTo(const char* pszProgram)
{
    CScopedComInit com;
    char szShortcut[MAX_PATH];
    if (!GetDesktopFolder(szShortcut))
        return FALSE;
    ::lstrcatA(szShortcut, kShortcutName);
    return SUCCEEDED(CreateDesktopShortcut(pszProgram, szShortcut, kShortcutDescription));
}

MainProgramResult InstallMainProgram(const char* pszInstallFolder)
{
    MainProgramResult result = {FALSE, FALSE};
    const PayloadItem& item = g_payloadTable[kMainProgramItem];
    CString strProgram = PayloadPathIn(pszInstallFolder, item);
    if (!FitsMaxPath(strProgram))
        return result;
    result.bProgramWhole =
        WritePayloadToPath(strProgram, item) || IsPayloadFileWhole(strProgram, item);
    // A shortcut to a missing, cut or different program would only look like an installation.
    if (result.bProgramWhole)
        result.bShortcutSaved = SaveShortcutTo(strProgram);
    return result;
}

HRESULT CreateDesktopShortcut(const char* pszExePath, const char* pszLinkPath,
                              const char* pszDescription)
{
    if (!FitsMaxPath(pszExePath) || !FitsMaxPath(pszLinkPath))
        return E_INVALIDARG;

    // The working directory: the program path cut before its last backslash.
    char szWorkingDir[MAX_PATH];
    ::lstrcpyA(szWorkingDir, pszExePath);
    char* pszLastBackslash = strrchr(szWorkingDir, '\\');
    if (pszLastBackslash != NULL)
        *pszLastBackslash = '\0';

    CAutoRelease<IShellLinkA> link;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    (void**)&link.m_p);
    if (FAILED(hr))
        return hr;
    link.m_p->SetPath(pszExePath);
    link.m_p->SetDescription(pszDescription);
    link.m_p->SetIconLocation(pszExePath, 0);
    link.m_p->SetWorkingDirectory(szWorkingDir);

    CAutoRelease<IPersistFile> file;
    hr = link.m_p->QueryInterface(IID_IPersistFile, (void**)&file.m_p);
    if (FAILED(hr))
        return hr;

    WCHAR wszLinkPath[MAX_PATH];
    if (::MultiByteToWideChar(CP_ACP, 0, pszLinkPath, -1, wszLinkPath, MAX_PATH) == 0)
        return HRESULT_FROM_WIN32(::GetLastError());
    return file.m_p->Save(wszLinkPath, TRUE);
}
