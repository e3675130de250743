#include "afxwin.h"

// The program's entry point: the global application object was constructed during static
// initialisation; its InitInstance does all the work of a dialog application.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return 0;
    pApp->m_hInstance = hInstance;
    pApp->InitInstance();
    return pApp->ExitInstance();
}
