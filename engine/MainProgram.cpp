#include "engine/MainProgram.h"

#include <shlobj.h>
#include <string.h>

#include "engine/PayloadWriter.h"
#include "engine/ScopedHandle.h"
#include "engine/Settings.h"

static const char kProgramSuffix[] = "\\KAVRINTO.exe";
static const char kFallbackProgramPath[] = "C:\\KAVRINTO\\KAVRINTO.exe";
static const char kShortcutName[] = "KAVRINTO.LNK";
static const char kShortcutDescription[] = "KAVRINTO";

// The program path for the folder read from "FilePath", into szProgram (MAX_PATH). FALSE when
// the path would not fit.
static BOOL BuildProgramPath(char* szProgram)
{
    if (szProgram[0] == '\0')
    {
        ::lstrcpyA(szProgram, kFallbackProgramPath);
        return TRUE;
    }
    if (strlen(szProgram) + sizeof(kProgramSuffix) > MAX_PATH)
        return FALSE;
    ::lstrcatA(szProgram, kProgramSuffix);
    return TRUE;
}

void InstallMainProgram(const char* pszInstallFolder)
{
    char szProgram[MAX_PATH];
    if (!ReadSettingWithDefault(HKEY_CURRENT_USER, kSettingsKey, kFilePathValue, pszInstallFolder,
                                szProgram, sizeof(szProgram)) &&
        strlen(pszInstallFolder) >= sizeof(szProgram))
        return;  // the default was refused for its length: no reason for the fallback folder
    if (!BuildProgramPath(szProgram))
        return;

    WritePayloadToPath(szProgram, g_payloadTable[kMainProgramItem]);

    CScopedComInit com;
    char szTarget[MAX_PATH];
    ::lstrcpyA(szTarget, szProgram);  // the shortcut points where the program was written
    char szShortcut[MAX_PATH];
    if (!GetDesktopFolder(szShortcut))
        return;
    ::lstrcatA(szShortcut, kShortcutName);
    CreateDesktopShortcut(szTarget, szShortcut, kShortcutDescription);
}

HRESULT CreateDesktopShortcut(const char* pszExePath, const char* pszLinkPath,
                              const char* pszDescription)
{
    if (strlen(pszExePath) >= MAX_PATH || strlen(pszLinkPath) >= MAX_PATH)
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
