// A shortcut file as the shell's link object reads it back (CLSID_ShellLink, IPersistFile::Load),
// and a shortcut written through it for fixtures.
//
//   CShellLinkView link = LoadShellLink(harness::DesktopShortcutPath());
//   ASSERT_EQ(link.hrLoad, S_OK);
//   EXPECT_EQ(link.strPath, "C:\\KAVRINTO\\KAVRINTO.exe");
#pragma once

#include <windows.h>

#include <string>

struct CShellLinkView
{
    HRESULT hrLoad;              // of creating the object and loading the file
    std::string strPath;         // GetPath, raw
    std::string strWorkingDir;   // GetWorkingDirectory
    std::string strDescription;  // GetDescription
    std::string strIconPath;     // GetIconLocation
    int nIconIndex;
    std::string strArguments;    // GetArguments
};

CShellLinkView LoadShellLink(const std::string& linkPath);

// Saves a shortcut with these properties at linkPath; the HRESULT of the save.
HRESULT SaveShellLink(const std::string& linkPath, const std::string& target,
                      const std::string& workingDir, const std::string& description,
                      const std::string& arguments);
