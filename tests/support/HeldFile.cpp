#include "tests/support/HeldFile.h"

#include <windows.h>

#include "tests/support/Files.h"
#include "tests/support/Wait.h"

namespace harness {

bool CHeldFile::Hold(const std::string& path, const char* pszAccess, const char* pszSharing)
{
    std::string helper = UnixPathToWindows(GetEnv("KAVRINTO_HOLD_FILE"));
    // One event per holder: several may hold files at once.
    static int s_nHolders = 0;
    const std::string eventName = "kavrinto-held-file-" + std::to_string(::GetCurrentProcessId()) +
                                  "-" + std::to_string(++s_nHolders);
    HANDLE hHeld = ::CreateEventA(NULL, TRUE, FALSE, eventName.c_str());
    if (hHeld == NULL)
        return false;
    std::string commandLine =
        "\"" + helper + "\" \"" + path + "\" " + eventName + " " + pszAccess + " " + pszSharing;
    bool bHeld = false;
    if (m_process.Start(helper, commandLine, CREATE_NO_WINDOW))
    {
        HANDLE handles[] = {hHeld, m_process.Handle()};
        bHeld = ::WaitForMultipleObjects(2, handles, FALSE, kWaitMs) == WAIT_OBJECT_0;
    }
    ::CloseHandle(hHeld);
    return bHeld;
}

}  // namespace harness
