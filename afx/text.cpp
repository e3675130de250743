#include "afxtext.h"

BOOL ReadWindowText(HWND hWnd, CString& strText, int nMaxLength)
{
    int nLength = ::GetWindowTextLengthA(hWnd);
    if (nLength > nMaxLength)
        return FALSE;
    char* pszBuffer = strText.GetBuffer(nLength);
    if (pszBuffer == NULL)
        return FALSE;
    FillTerminatorProbe(pszBuffer, nLength + 1);
    ::GetWindowTextA(hWnd, pszBuffer, nLength + 1);
    int nEnd = TerminatedLength(pszBuffer, nLength + 1);
    strText.ReleaseBuffer(nEnd >= 0 ? nEnd : 0);
    return nEnd >= 0;
}
