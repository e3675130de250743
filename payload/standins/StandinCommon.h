// What the three stand-in programs of the payload share: how a run ends, and a bounded text
// buffer for what their windows show.
//
// How a run ends is chosen by the environment variable KAVRINTO_STANDIN_EXIT, so that tests can
// start a stand-in the way the installer does (no arguments) and get an answer without a window:
//   unset, or any other text   show the dialog and end when its "Close" button is pressed
//   "auto"                     end at once, no window, with the exit code the program computed
//   a decimal number N         end at once, no window, with exit code N
//
//   CTextBuffer text;
//   text.Append("vlm_bus.sys: ");
//   text.AppendNumber(51072);
//   CStandinDialogText texts[] = { { IDC_STANDIN_SUMMARY, text.Text() } };
//   return RunStandin(hInstance, IDD_STANDIN, texts, 1, nComputedExitCode);
#pragma once

#include <windows.h>

// A text of at most kCapacity - 1 characters; what does not fit is cut off at the end.
class CTextBuffer
{
public:
    enum
    {
        kCapacity = 8192
    };

    CTextBuffer() : m_nLength(0) { m_szText[0] = '\0'; }
    void Append(const char* pszText);
    void AppendNumber(ULONGLONG nValue);
    const char* Text() const { return m_szText; }

private:
    char m_szText[kCapacity];
    int m_nLength;
};

// One control of the dialog and the text it shows.
struct CStandinDialogText
{
    int nControlId;
    const char* pszText;
};

// Ends as KAVRINTO_STANDIN_EXIT asks, or shows dialog template nTemplateId with the given
// control texts until its IDOK ("Close") or IDCANCEL button. Returns the process exit code:
// nComputedExitCode, or the number given in the environment.
int RunStandin(HINSTANCE hInstance, int nTemplateId, const CStandinDialogText* pTexts,
               int nTextCount, int nComputedExitCode);
