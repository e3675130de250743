// Small owners that release what a step (an install step, the folder browser) acquired when the
// step ends.
#pragma once

#include <windows.h>

// Closes a kernel handle; INVALID_HANDLE_VALUE and NULL mean "none".
class CAutoHandle
{
public:
    explicit CAutoHandle(HANDLE h = NULL) : m_h(h) {}
    ~CAutoHandle()
    {
        if (IsValid())
            ::CloseHandle(m_h);
    }
    BOOL IsValid() const { return m_h != NULL && m_h != INVALID_HANDLE_VALUE; }
    HANDLE m_h;

private:
    CAutoHandle(const CAutoHandle&);
    CAutoHandle& operator=(const CAutoHandle&);
};

// Closes a registry key; NULL means "none".
class CAutoRegKey
{
public:
    CAutoRegKey() : m_hKey(NULL) {}
    ~CAutoRegKey()
    {
        if (m_hKey != NULL)
            ::RegCloseKey(m_hKey);
    }
    HKEY m_hKey;

private:
    CAutoRegKey(const CAutoRegKey&);
    CAutoRegKey& operator=(const CAutoRegKey&);
};

// Initialises COM on this thread for its lifetime, in a single-threaded apartment, balanced by
// CoUninitialize when it succeeded (S_FALSE too: COM was initialised already). A thread in the
// multithreaded apartment stays in it: Result() is then RPC_E_CHANGED_MODE.
class CScopedComInit
{
public:
    CScopedComInit() : m_hr(::CoInitialize(NULL)) {}
    ~CScopedComInit()
    {
        if (SUCCEEDED(m_hr))
            ::CoUninitialize();
    }
    HRESULT Result() const { return m_hr; }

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
