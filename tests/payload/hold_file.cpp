// Test helper: opens a file the way another program might while it uses it, signals the named
// event once it holds the file, and keeps it open until it is ended. ACCESS and SHARING are
// letters: "r" read, "w" write, "d" delete (sharing only); both default to "r", reading that
// shares only reading.
//
//   hold_file.exe PATH EVENT_NAME [ACCESS SHARING]
#include <windows.h>
#include <string.h>

static DWORD AccessOf(const char* pszLetters)
{
    return (strchr(pszLetters, 'r') ? GENERIC_READ : 0) |
           (strchr(pszLetters, 'w') ? GENERIC_WRITE : 0);
}

static DWORD SharingOf(const char* pszLetters)
{
    return (strchr(pszLetters, 'r') ? FILE_SHARE_READ : 0) |
           (strchr(pszLetters, 'w') ? FILE_SHARE_WRITE : 0) |
           (strchr(pszLetters, 'd') ? FILE_SHARE_DELETE : 0);
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5)
        return 2;
    const char* pszAccess = argc == 5 ? argv[3] : "r";
    const char* pszSharing = argc == 5 ? argv[4] : "r";
    HANDLE hFile = ::CreateFileA(argv[1], AccessOf(pszAccess), SharingOf(pszSharing), NULL,
                                 OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 3;
    HANDLE hHeld = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (hHeld == NULL || !::SetEvent(hHeld))
        return 4;
    ::Sleep(INFINITE);
    return 0;
}
