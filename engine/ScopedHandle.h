// Small owners of kernel handles and registry keys that an install step acquired, released when
// the step ends. COM's owners are the framework's (afx/afxcom.h).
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
