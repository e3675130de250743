#include "payload/PayloadTable.h"

// The items' bytes: one read-only block each, defined by the generated PayloadData.s, which
// checks every file's size against this table when it is assembled.
extern "C" {
extern const BYTE g_payload_vlm_bus_sys[];
extern const BYTE g_payload_vlm_cm95_sys[];
extern const BYTE g_payload_vlm_cmnt_sys[];
extern const BYTE g_payload_vlm_cr_sys[];
extern const BYTE g_payload_vlm_mdfl_sys[];
extern const BYTE g_payload_vlm_mdm_sys[];
extern const BYTE g_payload_vlm_serd_sys[];
extern const BYTE g_payload_vlm_wh95_sys[];
extern const BYTE g_payload_vlm_whnt_sys[];
extern const BYTE g_payload_vlm_bus_inf[];
extern const BYTE g_payload_vlm_mdm2_inf[];
extern const BYTE g_payload_vlm_mdmv_inf[];
extern const BYTE g_payload_vlm_mdmw_inf[];
extern const BYTE g_payload_vlm_sdm2_inf[];
extern const BYTE g_payload_vlm_sdmv_inf[];
extern const BYTE g_payload_vlm_sdmw_inf[];
extern const BYTE g_payload_vlm_comm_vxd[];
extern const BYTE g_payload_vlm_vcd_vxd[];
extern const BYTE g_payload_vlm_vcr_vxd[];
extern const BYTE g_payload_VLM_Uninstall_exe[];
extern const BYTE g_payload_Setup_exe[];
extern const BYTE g_payload_KAVRINTO_exe[];
}

const PayloadItem g_payloadTable[kPayloadItemCount] = {
    { "vlm_bus", "sys", g_payload_vlm_bus_sys, 51072 },
    { "vlm_cm95", "sys", g_payload_vlm_cm95_sys, 10672 },
    { "vlm_cmnt", "sys", g_payload_vlm_cmnt_sys, 6144 },
    { "vlm_cr", "sys", g_payload_vlm_cr_sys, 4016 },
    { "vlm_mdfl", "sys", g_payload_vlm_mdfl_sys, 6064 },
    { "vlm_mdm", "sys", g_payload_vlm_mdm_sys, 82640 },
    { "vlm_serd", "sys", g_payload_vlm_serd_sys, 64128 },
    { "vlm_wh95", "sys", g_payload_vlm_wh95_sys, 6736 },
    { "vlm_whnt", "sys", g_payload_vlm_whnt_sys, 5776 },
    { "vlm_bus", "inf", g_payload_vlm_bus_inf, 7029 },
    { "vlm_mdm2", "inf", g_payload_vlm_mdm2_inf, 47242 },
    { "vlm_mdmv", "inf", g_payload_vlm_mdmv_inf, 53181 },
    { "vlm_mdmw", "inf", g_payload_vlm_mdmw_inf, 4416 },
    { "vlm_sdm2", "inf", g_payload_vlm_sdm2_inf, 4503 },
    { "vlm_sdmv", "inf", g_payload_vlm_sdmv_inf, 11025 },
    { "vlm_sdmw", "inf", g_payload_vlm_sdmw_inf, 4559 },
    { "vlm_comm", "vxd", g_payload_vlm_comm_vxd, 23897 },
    { "vlm_vcd", "vxd", g_payload_vlm_vcd_vxd, 13250 },
    { "vlm_vcr", "vxd", g_payload_vlm_vcr_vxd, 30604 },
    { "VLM_Uninstall", "exe", g_payload_VLM_Uninstall_exe, 77824 },
    { "Setup", "exe", g_payload_Setup_exe, 81920 },
    { "KAVRINTO", "exe", g_payload_KAVRINTO_exe, 331776 },
};
