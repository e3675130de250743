// Test helper: opens a file the way another program might while it reads it (read access,
// sharing only reading), signals the named event once it holds the file, and keeps it open
// until it is ended.
//
//   hold_file.exe PATH EVENT_NAME
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    HANDLE hFile = ::CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0,
                                 NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 3;
    HANDLE hHeld = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (hHeld == NULL || !::SetEvent(hHeld))
        return 4;
    ::Sleep(INFINITE);
    return 0;
}
