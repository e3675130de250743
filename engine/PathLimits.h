// The two rules every narrow path and every text read back from the system follow: a path fits a
// MAX_PATH buffer with its terminator, counted in bytes of the ANSI code page; and a buffer a call
// filled holds a text only when its terminator lies inside it. Header only; the terminator probe
// itself is the framework's (afx/afxtext.h), which reads the controls' texts by it.
#pragma once

#include <windows.h>
#include <string.h>

#include "afx/afxtext.h"

// TRUE when a narrow path of nLength bytes, the terminator not counted, fits a MAX_PATH buffer
// with its terminator. The system may take a longer Korean path, whose UTF-16 form is shorter
// (code page 949 gives each Korean character two bytes), that no 260-byte buffer can hold.
inline BOOL FitsMaxPath(size_t nLength)
{
    return nLength < MAX_PATH;
}

inline BOOL FitsMaxPath(const char* pszPath)
{
    return FitsMaxPath(strlen(pszPath));
}

// TRUE when the MAX_PATH buffer that a system call filled holds a text that ends inside it. Some
// calls fill all 260 bytes without a terminator for a path too long for the buffer in code page
// 949; such a buffer holds no path.
inline BOOL HoldsTerminatedPath(const char* pBuffer)
{
    return TerminatedLength(pBuffer, MAX_PATH) >= 0;
}
