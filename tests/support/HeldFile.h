// A file held open by another process, as a program that uses it would: tests/payload/hold_file
// ($KAVRINTO_HOLD_FILE), ended when the owner goes or on Release.
//
//   harness::CHeldFile held;
//   ASSERT_TRUE(held.Hold("C:\\KAVRINTO\\Driver\\Setup.exe", "rw", "rw"));
//   ... the file is open for reading and writing, sharing both ...
//   held.Release();
#pragma once

#include <string>

#include "tests/support/ChildProcess.h"

namespace harness {

class CHeldFile
{
public:
    // Starts the helper on path with the access ("r", "w") and sharing ("r", "w", "d") letters;
    // true once it holds the file.
    bool Hold(const std::string& path, const char* pszAccess = "r", const char* pszSharing = "r");
    // Ends the helper, which closes the file.
    void Release() { m_process.Terminate(); }

private:
    CChildProcess m_process;  // terminated when the owner goes
};

}  // namespace harness
