#include "tests/support/Wait.h"

namespace harness {

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD pollMs)
{
    DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        if (condition())
            return true;
        if (::GetTickCount() - dwStart >= timeoutMs)
            return condition();
        // The one sleep of the harness: the poll interval of a wait for a condition.
        ::Sleep(pollMs);
    }
}

void WaitForClock(DWORD dwStart, DWORD elapsedMs)
{
    WaitUntil([&] { return ::GetTickCount() - dwStart >= elapsedMs; }, elapsedMs + kWaitMs, 1);
}

}  // namespace harness
