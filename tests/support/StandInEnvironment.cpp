#include "tests/support/StandInLog.h"

#include "tests/support/Sandbox.h"

// The stand-in's log as the GUI tests have it written: part of the GUI harness, beside the sandbox
// whose scratch folder holds it.
namespace harness {

std::string StandInLogPath()
{
    return std::string(kScratchFolder) + "\\standin.log";
}

std::vector<std::string> StandInEnvironment(const char* pszExit)
{
    std::vector<std::string> environment;
    environment.push_back("KAVRINTO_STANDIN_LOG=" + StandInLogPath());
    if (pszExit != NULL)
        environment.push_back(std::string("KAVRINTO_STANDIN_EXIT=") + pszExit);
    return environment;
}

std::vector<CStandInStart> ReadStandInStarts()
{
    return ReadStandInLog(StandInLogPath()).starts;
}

}  // namespace harness
