// A shortcut file as the shell's link object reads it back (CLSID_ShellLink, IPersistFile::Load,
// then the IShellLinkA getters), and a shortcut saved through it for fixtures.
//
//   harness::CShellLinkView link = harness::LoadShellLink(harness::DesktopShortcutPath());
//   ASSERT_EQ(link.hrLoad, S_OK);
//   EXPECT_EQ(link.strPath, "C:\\KAVRINTO\\KAVRINTO.exe");
//
// Wine's link object keeps the target as a full path: GetPath (and the link info of the saved
// file) folds a doubled backslash into one, so "C:\\Tools\\\\KAVRINTO.exe" comes back as
// "C:\\Tools\\KAVRINTO.exe" (LinkTargetOf), while the working directory and the icon location
// come back as they were set.
#pragma once

#include <windows.h>

#include <string>

namespace harness {

struct CShellLinkView
{
    HRESULT hrLoad;              // of creating the object and loading the file
    HRESULT hrResolve;           // of Resolve without a window and without rewriting the file;
                                 // E_FAIL when not asked for
    std::string strPath;         // GetPath, raw
    std::string strWorkingDir;   // GetWorkingDirectory
    std::string strDescription;  // GetDescription
    std::string strArguments;    // GetArguments
    std::string strIconPath;     // GetIconLocation
    int nIconIndex;
    int nShowCommand;  // GetShowCmd
    WORD wHotKey;      // GetHotkey
};

// Loads the shortcut at linkPath; with bResolve, resolves its target before reading it. COM is
// initialised on the calling thread for the duration of the call only.
CShellLinkView LoadShellLink(const std::string& linkPath, bool bResolve = false);

// Saves a shortcut with these properties and the icon target,3 at linkPath; the HRESULT of the
// save.
HRESULT SaveShellLink(const std::string& linkPath, const std::string& target,
                      const std::string& workingDir, const std::string& description,
                      const std::string& arguments);

// A target path as the link object keeps it: every doubled backslash folded into one.
std::string LinkTargetOf(const std::string& target);

}  // namespace harness
