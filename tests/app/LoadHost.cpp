// A program that leaves its DLL search as the system sets it up: it sets the event named on its
// command line once it runs, then waits to be ended. The tests make it load the planted DLL by
// name to show that such a load does find a DLL beside the program or in its current directory.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR pszCommandLine, int)
{
    HANDLE hReady = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, pszCommandLine);
    if (hReady == NULL)
        return 1;
    ::SetEvent(hReady);
    ::CloseHandle(hReady);
    ::Sleep(INFINITE);
    return 0;
}
