// Small owners that release what an install step acquired when the step ends.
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

// Initialises COM on this thread for its lifetime, balanced by CoUninitialize when it succeeded.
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
