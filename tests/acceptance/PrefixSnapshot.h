// What the sandboxed prefix holds, taken before and after a run and compared: every file and
// folder of the drives (files with size and last write time), read through the API from the test
// process, and every key and value of the registry roots (values with type and bytes) that the
// prefix keeps, as its wineserver saves them (volatile keys, gone at the next logon, are not).
//
//   harness::CPrefixSnapshot before = harness::TakePrefixSnapshot();
//   ... run the installer ...
//   std::vector<harness::CSnapshotChange> changes =
//       harness::CompareSnapshots(before, harness::TakePrefixSnapshot());
//
// Entries are named "C:\\dir\\file", "C:\\dir\\" (a folder), "HKCU\\key\\" (a key) and
// "HKCU\\key\\[value]" (a value; the default value is "[]"). Names are kept in the letter case
// the system reports; they are compared without regard to case, as Windows names are.
// Names are UTF-8, so that names outside the ANSI code page stay distinct; letter case is
// folded for ASCII letters only.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace harness {

struct CNoCaseLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

// Entry name -> what it holds ("" for a folder or key; size and write time for a file; type
// and bytes for a value).
typedef std::map<std::string, std::string, CNoCaseLess> CPrefixSnapshot;

// The drives C: and D: and the registry roots HKCU and HKLM.
CPrefixSnapshot TakePrefixSnapshot();

struct CSnapshotChange
{
    enum EKind
    {
        kAdded,
        kRemoved,
        kChanged
    };
    EKind eKind;
    std::string strName;
    std::string strBefore;  // empty when added
    std::string strAfter;   // empty when removed

    // "+ name", "- name" or "~ name", with what changed, for a failure message.
    std::string Describe() const;
};

std::vector<CSnapshotChange> CompareSnapshots(const CPrefixSnapshot& before,
                                              const CPrefixSnapshot& after);

// True when name lies at or below the entry prefix (both as snapshot names; a folder or key
// prefix ends with a backslash), without regard to case.
bool IsAtOrBelow(const std::string& name, const std::string& prefix);

// True for a change that Wine itself makes while programs run, none of it a program's doing:
// the display adapter and monitor that its graphics driver registers again for a program's
// windows, the service manager's count of its service processes, user32's volatile copy of the
// system parameters (PrefixSnapshot.cpp lists each). Also true for a key that Wine added only on
// the way to one of them.
bool IsMaintainedByWine(const CSnapshotChange& change);

// A path in the ANSI code page as a snapshot names it, in UTF-8.
std::string AnsiToUtf8(const std::string& ansi);

}  // namespace harness
