#include "tests/support/ShellLink.h"

#include <shlobj.h>

#include "afx/afxcom.h"

namespace harness {

namespace {

bool ToWide(const std::string& text, WCHAR* pszWide, int cchWide)
{
    return ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, pszWide, cchWide) != 0;
}

}  // namespace

CShellLinkView LoadShellLink(const std::string& linkPath, bool bResolve)
{
    CShellLinkView view;
    view.hrResolve = E_FAIL;
    view.nIconIndex = -1;
    view.nShowCommand = -1;
    view.wHotKey = 0xFFFF;
    CScopedComInit com;
    CAutoRelease<IShellLinkA> link;
    view.hrLoad = ::CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                     (void**)&link.m_p);
    if (FAILED(view.hrLoad))
        return view;
    CAutoRelease<IPersistFile> file;
    view.hrLoad = link.m_p->QueryInterface(IID_IPersistFile, (void**)&file.m_p);
    if (FAILED(view.hrLoad))
        return view;
    WCHAR wszPath[MAX_PATH];
    if (!ToWide(linkPath, wszPath, MAX_PATH))
    {
        view.hrLoad = E_INVALIDARG;
        return view;
    }
    view.hrLoad = file.m_p->Load(wszPath, STGM_READ);
    if (FAILED(view.hrLoad))
        return view;
    if (bResolve)
        view.hrResolve = link.m_p->Resolve(NULL, SLR_NO_UI | SLR_NOUPDATE);

    char szText[1024];
    WIN32_FIND_DATAA findData;
    szText[0] = '\0';
    if (SUCCEEDED(link.m_p->GetPath(szText, sizeof(szText), &findData, SLGP_RAWPATH)))
        view.strPath = szText;
    szText[0] = '\0';
    if (SUCCEEDED(link.m_p->GetWorkingDirectory(szText, sizeof(szText))))
        view.strWorkingDir = szText;
    szText[0] = '\0';
    if (SUCCEEDED(link.m_p->GetDescription(szText, sizeof(szText))))
        view.strDescription = szText;
    szText[0] = '\0';
    if (SUCCEEDED(link.m_p->GetArguments(szText, sizeof(szText))))
        view.strArguments = szText;
    szText[0] = '\0';
    if (SUCCEEDED(link.m_p->GetIconLocation(szText, sizeof(szText), &view.nIconIndex)))
        view.strIconPath = szText;
    link.m_p->GetShowCmd(&view.nShowCommand);
    link.m_p->GetHotkey(&view.wHotKey);
    return view;
}

HRESULT SaveShellLink(const std::string& linkPath, const std::string& target,
                      const std::string& workingDir, const std::string& description,
                      const std::string& arguments)
{
    CScopedComInit com;
    CAutoRelease<IShellLinkA> link;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    (void**)&link.m_p);
    if (FAILED(hr))
        return hr;
    link.m_p->SetPath(target.c_str());
    link.m_p->SetWorkingDirectory(workingDir.c_str());
    link.m_p->SetDescription(description.c_str());
    link.m_p->SetArguments(arguments.c_str());
    link.m_p->SetIconLocation(target.c_str(), 3);
    CAutoRelease<IPersistFile> file;
    hr = link.m_p->QueryInterface(IID_IPersistFile, (void**)&file.m_p);
    if (FAILED(hr))
        return hr;
    WCHAR wszPath[MAX_PATH];
    if (!ToWide(linkPath, wszPath, MAX_PATH))
        return E_INVALIDARG;
    return file.m_p->Save(wszPath, TRUE);
}

std::string LinkTargetOf(const std::string& target)
{
    std::string folded;
    for (size_t i = 0; i < target.size(); ++i)
    {
        if (!(target[i] == '\\' && !folded.empty() && folded[folded.size() - 1] == '\\'))
            folded.push_back(target[i]);
    }
    return folded;
}

}  // namespace harness
