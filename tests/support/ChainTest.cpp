#include "tests/support/ChainTest.h"

#include "AccessCode.h"

using namespace harness;

namespace chain {

const char kDefaultFolder[] = "C:\\KAVRINTO";
const char kDefaultProgramPath[] = "C:\\KAVRINTO\\KAVRINTO.exe";
const char kModeValue[] = "USB Downloader";
const char kCompleteTitle[] = "KAVRINTO Install Complete";

std::string AccessCode()
{
    return KAVRINTO_ACCESS_CODE;
}

const CRoute& DeveloperRoute()
{
    static const CRoute route = {"Developer",
                                 kAccessIdentify,
                                 kAccessNext,
                                 "1",
                                 kDeveloperDoneCaption,
                                 kDeveloperDoneMessage,
                                 "\r\n\r\n\r\n KAVRINTO Install Complete for Development ",
                                 kDeveloperDoneExit};
    return route;
}

const CRoute& ServiceRoute()
{
    static const CRoute route = {"ServiceCentre",
                                 kAccessNext,
                                 kAccessIdentify,
                                 "0",
                                 kServiceDoneCaption,
                                 kServiceDoneMessage,
                                 "\r\n\r\n\r\n KAVRINTO Install Complete for ServiceCenter",
                                 kServiceDoneExit};
    return route;
}

bool ChainTest::TypeCode(HWND hAccess, const std::string& text)
{
    return WaitUntilTakesInput(hAccess) && ReplaceText(Control(hAccess, kAccessCodeField), text) &&
           FlushPostedMessages(hAccess);
}

bool ChainTest::TypeCodeByKeys(HWND hAccess, const std::string& text)
{
    if (!TabTo(hAccess, kAccessCodeField))
    {
        ADD_FAILURE() << "Tab does not reach the code field";
        return false;
    }
    if (!RealKeys(text) || !FlushQueuedInput(hAccess))
    {
        ADD_FAILURE() << "\"" << text << "\" cannot be typed key by key";
        return false;
    }
    const std::string shown = ControlText(hAccess, kAccessCodeField);
    if (shown != text)
    {
        ADD_FAILURE() << "the code field shows \"" << shown << "\", not \"" << text << "\"";
        return false;
    }
    return true;
}

HWND ChainTest::Choose(HWND hAccess, const CRoute& route)
{
    if (hAccess == NULL || !ClickButton(hAccess, route.nButton))
    {
        ADD_FAILURE() << "the access page's button " << route.nButton << " cannot be pressed";
        return NULL;
    }
    HWND hDone = WaitForVisibleWindow(m_installer.Id(), route.pszCaption, kInstallWaitMs);
    if (hDone == NULL || !WaitUntilResponsive(hDone))
    {
        ADD_FAILURE() << "the page \"" << route.pszCaption << "\" did not come";
        return NULL;
    }
    return hDone;
}

void ChainTest::ExpectExitEndsRun(HWND hPage, int nExitButton)
{
    ASSERT_TRUE(ClickButton(hPage, nExitButton));
    DWORD dwExitCode = 0xFFFFFFFF;
    ASSERT_TRUE(m_installer.WaitForExit(kExitWaitMs, &dwExitCode))
        << "the installer still runs after \"Exit\"";
    EXPECT_EQ(dwExitCode, 0u);
}

}  // namespace chain
