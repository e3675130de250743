// The benchmark's floor: the least a dialog program can be under the same build, one modal dialog
// from a template and nothing else (no framework layer, no pages, no payload). Its start to
// first window, peak working set and file size are the limit an installer of ours can approach.
// "OK" or Esc ends it with exit code 0.
#include <windows.h>

#include "FloorDialogResource.h"

static INT_PTR CALLBACK FloorDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
    if (uMsg == WM_INITDIALOG)
        return TRUE;
    if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    {
        ::EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    return (int)::DialogBoxParamA(hInstance, MAKEINTRESOURCEA(IDD_FLOOR_DIALOG), NULL,
                                  FloorDialogProc, 0);
}
