// afxcom.h - owners of what COM hands out, each released when the step that took it ends.
//
//   CScopedComInit com;                          // CoInitialize now, CoUninitialize at the end
//   CAutoRelease<IShellLinkA> link;              // ->Release() at the end
//   ::CoCreateInstance(..., (void**)&link.m_p);
//   CAutoTaskMem<ITEMIDLIST> pidl(::SHBrowseForFolderA(&bi));   // CoTaskMemFree at the end
#pragma once

#include <windows.h>
#include <objbase.h>

// Initialises COM on this thread for its lifetime, in a single-threaded apartment, balanced by
// CoUninitialize when it succeeded (S_FALSE too: COM was initialised already). A thread in the
// multithreaded apartment stays in it, and nothing is balanced.
class CScopedComInit
{
public:
    CScopedComInit() : m_hr(::CoInitialize(NULL)) {}
    ~CScopedComInit()
    {
        if (SUCCEEDED(m_hr))
            ::CoUninitialize();
    }

private:
    HRESULT m_hr;
    CScopedComInit(const CScopedComInit&);
    CScopedComInit& operator=(const CScopedComInit&);
};

// Frees memory of COM's task allocator, such as the shell's item lists.
template <class T>
class CAutoTaskMem
{
public:
    explicit CAutoTaskMem(T* p = NULL) : m_p(p) {}
    ~CAutoTaskMem() { ::CoTaskMemFree(m_p); }
    T* m_p;

private:
    CAutoTaskMem(const CAutoTaskMem&);
    CAutoTaskMem& operator=(const CAutoTaskMem&);
};

// Releases a COM interface pointer.
template <class T>
class CAutoRelease
{
public:
    explicit CAutoRelease(T* p = NULL) : m_p(p) {}
    ~CAutoRelease()
    {
        if (m_p != NULL)
            m_p->Release();
    }
    T* m_p;

private:
    CAutoRelease(const CAutoRelease&);
    CAutoRelease& operator=(const CAutoRelease&);
};
