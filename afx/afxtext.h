// afxtext.h - texts that a system call writes into a caller's buffer, read back whole or not at
// all.
//
//   char szPath[MAX_PATH];
//   FillTerminatorProbe(szPath, sizeof(szPath));   // before the call fills the buffer
//   ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
//   if (TerminatedLength(szPath, sizeof(szPath)) < 0) ...   // cut or unterminated: no text
//
//   CString strFolder;
//   if (ReadWindowText(m_editFolder, strFolder, MAX_PATH - 1)) ...  // the control's whole text
//
// Some calls fill a whole buffer without a terminator when the text does not fit (a Korean text,
// whose UTF-16 form is shorter than its code page 949 form): a buffer counts as a text only when
// its terminator lies inside it.
#pragma once

#include <windows.h>
#include <string.h>

#include "afxstr.h"

// Fills the buffer a call is about to write a text into with 0xff bytes, so that no byte passes
// for a terminator unless the call wrote it.
inline void FillTerminatorProbe(char* pBuffer, size_t cbBuffer)
{
    memset(pBuffer, 0xff, cbBuffer);
}

// The length of the text in pBuffer when its terminator lies within the first cbBuffer bytes;
// -1 when none does: then the buffer holds no whole text, only a cut or unterminated one. A plain
// loop, so that the image needs no import for it.
inline int TerminatedLength(const char* pBuffer, size_t cbBuffer)
{
    for (size_t i = 0; i < cbBuffer; ++i)
    {
        if (pBuffer[i] == '\0')
            return (int)i;
    }
    return -1;
}

// Reads the whole text of window hWnd (a control's) into strText. FALSE when the window's text
// is longer than nMaxLength bytes (strText is left as it was), when no buffer could be had for
// it (likewise), or when the text the window gave does not end inside the buffer (strText is
// then empty: a text is never taken cut).
BOOL ReadWindowText(HWND hWnd, CString& strText, int nMaxLength = 0x7fffffff);
