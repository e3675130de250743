#include "tests/support/BuildPayload.h"

#include "tests/support/Files.h"

namespace harness {

namespace {

// The build's one list of the payload (cmake/PayloadItems.cmake), as the build generated it for
// the payload table: base name and extension make the file name.
#define PAYLOAD_ITEM(base, extension, symbol, size) {base "." extension, size},
const CPackageFile kListedFiles[] = {
#include "PayloadItems.inc"
};
#undef PAYLOAD_ITEM

static_assert(sizeof(kListedFiles) / sizeof(kListedFiles[0]) == kDriverPackageFileCount + 1,
              "the payload is the driver package and the main program");

}  // namespace

const CPackageFile* const kDriverPackageFiles = kListedFiles;
const CPackageFile& kMainProgramFile = kListedFiles[kDriverPackageFileCount];

std::string PayloadFilePath(const std::string& name)
{
    // A Unix path, from the build's configuration.
    return UnixPathToWindows(std::string(KAVRINTO_PAYLOAD_FILES_DIR) + "/" + name);
}

}  // namespace harness
