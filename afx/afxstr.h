// afxstr.h - CString, the narrow, growable string of the framework layer.
//
//   CString s("C:\\KAVRINTO");
//   s.Format("%s\\Driver", (const char*)folder);   // grows as needed, never truncates
//   int n = s.GetLength(); const char* p = s;
//
// Text is narrow (the system's ANSI code page). The buffer is owned by the string and copied on
// assignment. Allocation failure leaves the string empty; nothing throws.
#pragma once

#include <windows.h>

class CString
{
public:
    CString();
    CString(const char* psz);
    CString(const CString& other);
    ~CString();

    // Attributes
    int GetLength() const { return m_nLength; }
    BOOL IsEmpty() const { return m_nLength == 0; }
    operator const char*() const { return m_pszData != NULL ? m_pszData : ""; }

    // Operations
    CString& operator=(const char* psz);
    CString& operator=(const CString& other);
    void Empty();

    // printf-style formatting into this string (msvcrt's _vsnprintf), however long the result.
    void Format(const char* pszFormat, ...);

    // Direct access for calls that fill a caller's buffer: GetBuffer(n) gives room for n
    // characters and a terminator; ReleaseBuffer() takes the length up to the first NUL.
    char* GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);

private:
    // Implementation
    BOOL Reserve(int nLength);
    void Assign(const char* psz, int nLength);

    char* m_pszData;  // NULL while nothing was ever allocated
    int m_nLength;
    int m_nCapacity;  // characters that fit, terminator excluded
};
