#include "tests/support/BuildPayload.h"

#include "tests/support/Files.h"

namespace harness {

const CPackageFile kDriverPackageFiles[kDriverPackageFileCount] = {
    {"vlm_bus.sys", 51072},       {"vlm_cm95.sys", 10672},  {"vlm_cmnt.sys", 6144},
    {"vlm_cr.sys", 4016},         {"vlm_mdfl.sys", 6064},   {"vlm_mdm.sys", 82640},
    {"vlm_serd.sys", 64128},      {"vlm_wh95.sys", 6736},   {"vlm_whnt.sys", 5776},
    {"vlm_bus.inf", 7029},        {"vlm_mdm2.inf", 47242},  {"vlm_mdmv.inf", 53181},
    {"vlm_mdmw.inf", 4416},       {"vlm_sdm2.inf", 4503},   {"vlm_sdmv.inf", 11025},
    {"vlm_sdmw.inf", 4559},       {"vlm_comm.vxd", 23897},  {"vlm_vcd.vxd", 13250},
    {"vlm_vcr.vxd", 30604},       {"VLM_Uninstall.exe", 77824}, {"Setup.exe", 81920},
};

const CPackageFile kMainProgramFile = {"KAVRINTO.exe", 331776};

std::string PayloadFilePath(const std::string& name)
{
    // A Unix path, from the build's configuration.
    return UnixPathToWindows(std::string(KAVRINTO_PAYLOAD_FILES_DIR) + "/" + name);
}

}  // namespace harness
