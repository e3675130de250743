/*
 * Turns a payload table item into strings; the source path is built from the file name.
 */
#include "tests/payload/PayloadFiles.h"

#include "tests/support/HarnessFiles.h"

std::string ItemFileName(const PayloadItem& item)
{
    return std::string(item.pszBaseName) + "." + item.pszExtension;
}

std::string SourceFilePath(const PayloadItem& item)
{
    return harness::PayloadFilePath(ItemFileName(item));
}

std::string ItemBytes(const PayloadItem& item)
{
    // The explicit length keeps zero bytes inside the content, where a C string would end.
    return std::string((const char*)item.pContent, item.nLength);
}
