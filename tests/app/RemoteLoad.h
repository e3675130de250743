// Makes another 32-bit process of the sandbox load a DLL by name, exactly as its own code would
// with LoadLibraryA: a thread is started in that process at its LoadLibraryA, with the name
// written into the process as the argument; the thread's exit code is LoadLibraryA's result.
//
//   CRemoteLoad load = LoadLibraryInProcess(hProcess, "kvplanted.dll");
//   ASSERT_TRUE(load.bRan) << load.strError;
//   EXPECT_EQ(load.dwModule, 0u);                  // not found by the process's DLL search
//   EXPECT_FALSE(HasModule(hProcess, "kvplanted.dll"));
//
// The process handle needs the rights of a handle from CreateProcess (thread creation, memory
// operations, reading and writing, query).
#pragma once

#include <windows.h>

#include <string>

struct CRemoteLoad
{
    bool bRan;             // the thread was started and ended in time
    DWORD dwModule;        // LoadLibraryA's result in the process: its module handle, or 0
    std::string strError;  // why the thread could not be run, when bRan is false
};

// Runs LoadLibraryA(dllName) in the process and waits up to timeoutMs for it.
CRemoteLoad LoadLibraryInProcess(HANDLE hProcess, const std::string& dllName,
                                 DWORD timeoutMs = 30000);

// True when a module with that file name (compared case-insensitively, without its folder) is
// loaded in the process.
bool HasModule(HANDLE hProcess, const std::string& fileName);
