#include "tests/payload/PayloadFiles.h"

#include "tests/support/Sandbox.h"

std::string ItemFileName(const PayloadItem& item)
{
    return std::string(item.pszBaseName) + "." + item.pszExtension;
}

std::string SourceFilePath(const PayloadItem& item)
{
    return harness::UnixPathToWindows(harness::GetEnv("KAVRINTO_PAYLOAD_FILES") + "/" +
                                      ItemFileName(item));
}

std::string ItemBytes(const PayloadItem& item)
{
    return std::string((const char*)item.pContent, item.nLength);
}
