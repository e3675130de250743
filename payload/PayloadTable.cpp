#include "payload/PayloadTable.h"

static const BYTE kPlaceholder[331776] = { 0 };

const PayloadItem g_payloadTable[kPayloadItemCount] = {
    { "vlm_bus", "sys", kPlaceholder, 51072 },
    { "vlm_cm95", "sys", kPlaceholder, 10672 },
    { "vlm_cmnt", "sys", kPlaceholder, 6144 },
    { "vlm_cr", "sys", kPlaceholder, 4016 },
    { "vlm_mdfl", "sys", kPlaceholder, 6064 },
    { "vlm_mdm", "sys", kPlaceholder, 82640 },
    { "vlm_serd", "sys", kPlaceholder, 64128 },
    { "vlm_wh95", "sys", kPlaceholder, 6736 },
    { "vlm_whnt", "sys", kPlaceholder, 5776 },
    { "vlm_bus", "inf", kPlaceholder, 7029 },
    { "vlm_mdm2", "inf", kPlaceholder, 47242 },
    { "vlm_mdmv", "inf", kPlaceholder, 53181 },
    { "vlm_mdmw", "inf", kPlaceholder, 4416 },
    { "vlm_sdm2", "inf", kPlaceholder, 4503 },
    { "vlm_sdmv", "inf", kPlaceholder, 11025 },
    { "vlm_sdmw", "inf", kPlaceholder, 4559 },
    { "vlm_comm", "vxd", kPlaceholder, 23897 },
    { "vlm_vcd", "vxd", kPlaceholder, 13250 },
    { "vlm_vcr", "vxd", kPlaceholder, 30604 },
    { "VLM_Uninstall", "exe", kPlaceholder, 77824 },
    { "Setup", "exe", kPlaceholder, 81920 },
    { "KAVRINTO", "exe", kPlaceholder, 331776 },
};
