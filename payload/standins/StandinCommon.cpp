#include "payload/standins/StandinCommon.h"

void CTextBuffer::Append(const char* pszText)
{
    // One place stays reserved for the terminator, so at most 8191 characters are kept.
    while (*pszText != '\0' && m_nLength < kCapacity - 1)
        m_szText[m_nLength++] = *pszText++;
    m_szText[m_nLength] = '\0';
}

void CTextBuffer::AppendNumber(ULONGLONG nValue)
{
    char szDigits[24];
    int nDigits = 0;
    // Digits come out lowest first, so 507 is stored as 7, 0, 5 and reversed below; testing after
    // the step lets 0 give one digit.
    do
    {
        szDigits[nDigits++] = (char)('0' + nValue % 10);
        nValue /= 10;
    } while (nValue != 0);
    char szText[24];
    for (int i = 0; i < nDigits; ++i)
        szText[i] = szDigits[nDigits - 1 - i];
    szText[nDigits] = '\0';
    Append(szText);
}

enum StandinEnd
{
    kEndWithWindow,
    kEndWithComputedCode,
    kEndWithGivenCode
};

// Reads KAVRINTO_STANDIN_EXIT; *pnGivenCode receives the number of a numeric value.
static StandinEnd ReadStandinEnd(UINT* pnGivenCode)
{
    char szValue[16];
    DWORD nLength = ::GetEnvironmentVariableA("KAVRINTO_STANDIN_EXIT", szValue, sizeof(szValue));
    // For a value that does not fit, the call returns the size needed, so szValue must not be
    // read.
    if (nLength == 0 || nLength >= sizeof(szValue))
        return kEndWithWindow;
    if (::lstrcmpA(szValue, "auto") == 0)
        return kEndWithComputedCode;
    // At most ten digits and no more than an exit code holds.
    ULONGLONG nCode = 0;
    for (DWORD i = 0; i < nLength; ++i)
    {
        // Leading zeros count towards the ten digits.
        if (szValue[i] < '0' || szValue[i] > '9' || i >= 10)
            return kEndWithWindow;
        nCode = nCode * 10 + (szValue[i] - '0');
    }
    if (nCode > 0xFFFFFFFFull)
        return kEndWithWindow;
    *pnGivenCode = (UINT)nCode;
    return kEndWithGivenCode;
}

struct CStandinDialogParams
{
    // Borrowed from RunStandin's caller, whose array and strings must outlive the dialog.
    const CStandinDialogText* pTexts;
    int nTextCount;
    int nExitCode;
};

static INT_PTR CALLBACK StandinDialogProc(HWND hDlg, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    switch (nMessage)
    {
    case WM_INITDIALOG:
    {
        const CStandinDialogParams* pParams = (const CStandinDialogParams*)lParam;
        ::SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        for (int i = 0; i < pParams->nTextCount; ++i)
            ::SetDlgItemTextA(hDlg, pParams->pTexts[i].nControlId, pParams->pTexts[i].pszText);
        // The focus on "Close" rather than on the report, whose text it would select.
        ::SetFocus(::GetDlgItem(hDlg, IDOK));
        // TRUE would let the dialog manager set the focus itself.
        return FALSE;
    }
    case WM_COMMAND:
        // Esc and the title bar's close box arrive as IDCANCEL.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        {
            const CStandinDialogParams* pParams =
                (const CStandinDialogParams*)::GetWindowLongPtrA(hDlg, DWLP_USER);
            ::EndDialog(hDlg, pParams->nExitCode);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

int RunStandin(HINSTANCE hInstance, int nTemplateId, const CStandinDialogText* pTexts,
               int nTextCount, int nComputedExitCode)
{
    UINT nGivenCode = 0;
    switch (ReadStandinEnd(&nGivenCode))
    {
    case kEndWithGivenCode:
        return (int)nGivenCode;
    case kEndWithComputedCode:
        return nComputedExitCode;
    case kEndWithWindow:
        break;
    }
    CStandinDialogParams params = {pTexts, nTextCount, nComputedExitCode};
    ::DialogBoxParamA(hInstance, MAKEINTRESOURCEA(nTemplateId), NULL, StandinDialogProc,
                      (LPARAM)&params);
    // Holds even when the dialog could not be created.
    return nComputedExitCode;
}
