#include "afxstr.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

CString::CString() : m_pszData(NULL), m_nLength(0), m_nCapacity(0) {}

CString::CString(const char* psz) : m_pszData(NULL), m_nLength(0), m_nCapacity(0)
{
    *this = psz;
}

CString::CString(const CString& other) : m_pszData(NULL), m_nLength(0), m_nCapacity(0)
{
    Assign(other, other.m_nLength);
}

CString::~CString()
{
    free(m_pszData);
}

CString& CString::operator=(const char* psz)
{
    if (psz == NULL)
        psz = "";
    Assign(psz, (int)strlen(psz));
    return *this;
}

CString& CString::operator=(const CString& other)
{
    if (this != &other)
        Assign(other, other.m_nLength);
    return *this;
}

void CString::Empty()
{
    m_nLength = 0;
    if (m_pszData != NULL)
        m_pszData[0] = '\0';
}

void CString::Format(const char* pszFormat, ...)
{
    // _vsnprintf reports -1 while the result does not fit with its terminator; grow and retry.
    // The arguments may point into this string, so the result is built in a fresh buffer.
    for (int nRoom = 256; nRoom > 0 && nRoom < 0x10000000; nRoom *= 2)
    {
        char* pszBuffer = (char*)malloc(nRoom + 1);
        if (pszBuffer == NULL)
            break;
        va_list args;
        va_start(args, pszFormat);
        int n = _vsnprintf(pszBuffer, nRoom, pszFormat, args);
        va_end(args);
        if (n >= 0 && n < nRoom)
        {
            pszBuffer[n] = '\0';
            free(m_pszData);
            m_pszData = pszBuffer;
            m_nLength = n;
            m_nCapacity = nRoom;
            return;
        }
        free(pszBuffer);
    }
    Empty();
}

char* CString::GetBuffer(int nMinBufLength)
{
    if (!Reserve(nMinBufLength > m_nLength ? nMinBufLength : m_nLength))
        return NULL;
    return m_pszData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (m_pszData == NULL)
        return;
    if (nNewLength < 0 || nNewLength > m_nCapacity)
    {
        nNewLength = 0;
        while (nNewLength < m_nCapacity && m_pszData[nNewLength] != '\0')
            ++nNewLength;
    }
    m_pszData[nNewLength] = '\0';
    m_nLength = nNewLength;
}

BOOL CString::Reserve(int nLength)
{
    if (nLength <= m_nCapacity && m_pszData != NULL)
        return TRUE;
    char* pszNew = (char*)realloc(m_pszData, nLength + 1);
    if (pszNew == NULL)
        return FALSE;
    if (m_pszData == NULL)
        pszNew[0] = '\0';
    m_pszData = pszNew;
    m_nCapacity = nLength;
    return TRUE;
}

void CString::Assign(const char* psz, int nLength)
{
    if (nLength <= m_nCapacity && m_pszData != NULL)
    {
        memmove(m_pszData, psz, nLength);  // psz may point into this string
    }
    else
    {
        // A fresh buffer: psz stays readable until it has been copied.
        char* pszNew = (char*)malloc(nLength + 1);
        if (pszNew == NULL)
        {
            Empty();
            return;
        }
        memcpy(pszNew, psz, nLength);
        free(m_pszData);
        m_pszData = pszNew;
        m_nCapacity = nLength;
    }
    m_pszData[nLength] = '\0';
    m_nLength = nLength;
}
