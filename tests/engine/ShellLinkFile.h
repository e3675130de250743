// Reading a saved shortcut back, two ways: through the shell's link object, and by parsing the
// .lnk file's bytes (the shell link binary format) without the shell.
//
//   LinkThroughShell viaShell = LoadLinkThroughShell("D:\\desk\\KAVRINTO.LNK");
//   ParsedLinkFile parsed = ParseLinkFile(ReadFileBytes("D:\\desk\\KAVRINTO.LNK"));
#pragma once

#include <windows.h>

#include <string>

#include "TestSupport.h"

// What IShellLinkA reports after IPersistFile::Load. Initialises COM on the calling thread for
// the duration of the call only.
struct LinkThroughShell
{
    HRESULT hrLoad;
    std::string path;
    std::string workingDirectory;
    std::string description;
    std::string arguments;
    std::string iconLocation;
    int nIconIndex;
    int nShowCommand;
    WORD wHotKey;
};

LinkThroughShell LoadLinkThroughShell(const std::string& linkPath);

// Link flags of the file header.
const DWORD kHasLinkTargetIdList = 0x1;
const DWORD kHasLinkInfo = 0x2;
const DWORD kHasName = 0x4;
const DWORD kHasRelativePath = 0x8;
const DWORD kHasWorkingDir = 0x10;
const DWORD kHasArguments = 0x20;
const DWORD kHasIconLocation = 0x40;
const DWORD kIsUnicode = 0x80;

// The header fields and string data of a .lnk file, strings in the ANSI code page.
struct ParsedLinkFile
{
    bool bValid;            // header size, class id and every length within the file
    DWORD dwLinkFlags;
    int nIconIndex;
    DWORD dwShowCommand;
    WORD wHotKey;
    std::string localBasePath;  // from the link info, when it has one
    std::string name;
    std::string relativePath;
    std::string workingDirectory;
    std::string arguments;
    std::string iconLocation;
};

ParsedLinkFile ParseLinkFile(const Bytes& file);
