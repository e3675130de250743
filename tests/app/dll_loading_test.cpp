// Safe DLL loading, seen from outside the installer: a DLL of the tests is planted beside the
// installer and in its current directory, and the running installer is made to load it by name,
// as a load on demand inside the installer would. A program that leaves its DLL search alone is
// made to do the same and does load it: that shows the method sees a load when there is one.
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChainTest.h"
#include "tests/app/RemoteLoad.h"

using namespace harness;
using namespace chain;

namespace {

// A place where a DLL lies in wait, and the name it lies there under.
struct CPlant
{
    const char* pszPlace;
    const char* pszFolder;
    const char* pszName;
};

const CPlant kPlants[] = {
    {"beside the installer", kInstallerCopyFolder, "kvplanted.dll"},
    {"in the installer's current directory", kWorkingFolder, "kvplantedcwd.dll"},
};

const char kLoadHostName[] = "kvloadhost.exe";

std::string PlantPath(const CPlant& plant)
{
    return std::string(plant.pszFolder) + "\\" + plant.pszName;
}

// The file that the planted DLL creates when process dwProcessId loads it under this name.
std::string LoadMarkerPath(const CPlant& plant, DWORD dwProcessId)
{
    std::ostringstream path;
    path << kScratchFolder << "\\" << plant.pszName << "." << dwProcessId << ".loaded";
    return path.str();
}

std::string LoadHostPath()
{
    return std::string(kInstallerCopyFolder) + "\\" + kLoadHostName;
}

bool PlantDlls()
{
    std::string built = UnixPathToWindows(KAVRINTO_PLANTED_DLL);
    for (size_t i = 0; i < sizeof(kPlants) / sizeof(kPlants[0]); ++i)
        if (!MakeFolders(kPlants[i].pszFolder) ||
            !::CopyFileA(built.c_str(), PlantPath(kPlants[i]).c_str(), FALSE))
            return false;
    return true;
}

// The planted DLLs and the load host; the reset of the sandbox leaves the installer's folder.
bool RemovePlantedFiles()
{
    bool bGone = RemovePath(LoadHostPath());
    for (size_t i = 0; i < sizeof(kPlants) / sizeof(kPlants[0]); ++i)
        bGone = RemovePath(PlantPath(kPlants[i])) && bGone;
    return bGone;
}

}  // namespace

class DllLoadingTest : public ChainTest
{
protected:
    virtual void SetUp()
    {
        ChainTest::SetUp();
        ASSERT_TRUE(RemovePlantedFiles()) << "planted files of an earlier run cannot be removed";
    }

    virtual void TearDown()
    {
        m_loadHost.Terminate();
        ChainTest::TearDown();
        EXPECT_TRUE(RemovePlantedFiles()) << "the planted files cannot be removed";
    }

    // Starts the load host from the installer's folder with the installer's current directory,
    // and waits until it runs.
    bool StartLoadHost()
    {
        if (!::CopyFileA(UnixPathToWindows(KAVRINTO_LOAD_HOST).c_str(), LoadHostPath().c_str(),
                         FALSE))
            return false;
        std::ostringstream eventName;
        eventName << "kvloadhost-ready-" << ::GetCurrentProcessId();
        HANDLE hReady = ::CreateEventA(NULL, TRUE, FALSE, eventName.str().c_str());
        if (hReady == NULL)
            return false;
        std::string commandLine = "\"" + LoadHostPath() + "\" " + eventName.str();
        bool bStarted = m_loadHost.Start(LoadHostPath(), commandLine, 0, NULL, kWorkingFolder);
        if (bStarted)
        {
            HANDLE ahWait[2] = {hReady, m_loadHost.Handle()};
            bStarted = ::WaitForMultipleObjects(2, ahWait, FALSE, kWaitMs) == WAIT_OBJECT_0;
        }
        ::CloseHandle(hReady);
        return bStarted;
    }

    // Every planted DLL, loaded by its name alone inside the process: found and loaded (marked
    // and listed among its modules) when bFound, else not found and never loaded into it since
    // it started.
    void ExpectPlantedDllsFound(HANDLE hProcess, DWORD dwProcessId, bool bFound)
    {
        for (size_t i = 0; i < sizeof(kPlants) / sizeof(kPlants[0]); ++i)
        {
            const CPlant& plant = kPlants[i];
            SCOPED_TRACE(std::string(plant.pszName) + " " + plant.pszPlace);
            CRemoteLoad load = LoadLibraryInProcess(hProcess, plant.pszName);
            ASSERT_TRUE(load.bRan) << load.strError;
            EXPECT_EQ(load.dwModule != 0, bFound) << "module " << load.dwModule;
            EXPECT_EQ(PathExists(LoadMarkerPath(plant, dwProcessId)), bFound);
            EXPECT_EQ(HasModule(hProcess, plant.pszName), bFound);
        }
    }

    void ExpectInstallerFindsNoPlantedDll()
    {
        ExpectPlantedDllsFound(m_installer.Handle(), m_installer.Id(), false);
    }

    CChildProcess m_loadHost;
};

TEST_F(DllLoadingTest, ProgramWithTheUsualSearchLoadsThePlantedDlls)
{
    ASSERT_TRUE(PlantDlls());
    ASSERT_TRUE(StartLoadHost()) << "the load host did not start";
    ExpectPlantedDllsFound(m_loadHost.Handle(), m_loadHost.Id(), true);
}

TEST_F(DllLoadingTest, InstallerLoadsNoPlantedDllAndStillMakesTheShortcut)
{
    ASSERT_TRUE(PlantDlls());
    HWND hWelcome = StartAtWelcome();
    ASSERT_TRUE(hWelcome != NULL);
    {
        SCOPED_TRACE("on the welcome page");
        ExpectInstallerFindsNoPlantedDll();
    }

    HWND hAccess = WalkToAccessPage(WalkToDriverPage(hWelcome));
    ASSERT_TRUE(hAccess != NULL);
    HWND hDone = Choose(hAccess, ServiceRoute());
    ASSERT_TRUE(hDone != NULL);

    std::string linkPath = DesktopShortcutPath();
    ASSERT_TRUE(PathExists(linkPath)) << linkPath;
    CShellLinkView link = LoadShellLink(linkPath);
    ASSERT_EQ(link.hrLoad, S_OK) << "the shell's link object cannot load " << linkPath;
    EXPECT_EQ(link.strPath, kDefaultProgramPath);
    EXPECT_GT(FileSize(kDefaultProgramPath), 0) << kDefaultProgramPath;

    // After the whole run, the shell's link object included, the search is still restricted.
    {
        SCOPED_TRACE("on the completion page");
        ExpectInstallerFindsNoPlantedDll();
    }

    // By its full path the same DLL loads into the installer and marks it: the refusals above
    // came from the DLL search, not from the DLL or the method.
    const CPlant& beside = kPlants[0];
    CRemoteLoad load = LoadLibraryInProcess(m_installer.Handle(), PlantPath(beside));
    ASSERT_TRUE(load.bRan) << load.strError;
    EXPECT_NE(load.dwModule, 0u);
    EXPECT_TRUE(PathExists(LoadMarkerPath(beside, m_installer.Id())));
}
