#include "tests/support/InstallerProcess.h"

#include <algorithm>

#include "tests/support/Sandbox.h"

namespace harness {

std::string InstallerCopyPath()
{
    return std::string(kInstallerCopyFolder) + "\\KAVRINTOSetup.exe";
}

static std::string EnvironmentName(const std::string& entry)
{
    // Entries such as "=C:=C:\\" keep their leading '=' as part of the name.
    size_t equals = entry.find('=', 1);
    return entry.substr(0, equals);
}

static bool LessNoCase(const std::string& a, const std::string& b)
{
    return ::lstrcmpiA(EnvironmentName(a).c_str(), EnvironmentName(b).c_str()) < 0;
}

// The test process's environment without KAVRINTO_STANDIN_* and without the names in extra,
// then extra, sorted by name as the system expects, as a double-terminated block.
static std::vector<char> BuildEnvironmentBlock(const std::vector<std::string>& extra)
{
    std::vector<std::string> entries;
    char* pBlock = ::GetEnvironmentStringsA();
    for (const char* p = pBlock; p != NULL && *p != '\0'; p += lstrlenA(p) + 1)
    {
        std::string entry = p;
        std::string name = EnvironmentName(entry);
        bool bReplaced = ::lstrcmpiA(name.substr(0, 17).c_str(), "KAVRINTO_STANDIN_") == 0;
        for (size_t i = 0; i < extra.size() && !bReplaced; ++i)
            bReplaced = ::lstrcmpiA(EnvironmentName(extra[i]).c_str(), name.c_str()) == 0;
        if (!bReplaced)
            entries.push_back(entry);
    }
    if (pBlock != NULL)
        ::FreeEnvironmentStringsA(pBlock);
    entries.insert(entries.end(), extra.begin(), extra.end());
    std::stable_sort(entries.begin(), entries.end(), LessNoCase);

    std::vector<char> block;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        block.insert(block.end(), entries[i].begin(), entries[i].end());
        block.push_back('\0');
    }
    block.push_back('\0');
    block.push_back('\0');
    return block;
}

bool CInstallerProcess::Start(const std::vector<std::string>& extraEnvironment)
{
    if (IsRunning())
        return false;
    std::string built = GetEnv("KAVRINTO_INSTALLER");
    if (built.empty())
        return false;
    std::string copy = InstallerCopyPath();
    if (!MakeFolders(kInstallerCopyFolder) || !MakeFolders(kWorkingFolder) ||
        !::CopyFileA(UnixPathToWindows(built).c_str(), copy.c_str(), FALSE))
        return false;

    std::vector<char> environment = BuildEnvironmentBlock(extraEnvironment);
    return m_process.Start(copy, "\"" + copy + "\"", 0, &environment[0], kWorkingFolder);
}

}  // namespace harness
