#include "payload/PayloadTable.h"

// The table and the items' bytes come from one list, cmake/PayloadItems.cmake: the build
// generates PayloadItems.inc, one PAYLOAD_ITEM(base name, extension, symbol, size) row per item
// in table order, and the assembler file PayloadData.s, which defines each symbol as one
// read-only block of the file's bytes and refuses to assemble when a file's size is not the size
// of its row. So every length below is the size the assembler checked.

#define PAYLOAD_ITEM(base, extension, symbol, size) extern const BYTE symbol[];
extern "C" {
#include "PayloadItems.inc"
}
#undef PAYLOAD_ITEM

#define PAYLOAD_ITEM(base, extension, symbol, size) {base, extension, symbol, size},
const PayloadItem g_payloadTable[kPayloadItemCount] = {
#include "PayloadItems.inc"
};
#undef PAYLOAD_ITEM

// A shorter list would leave empty rows at the end of the table.
#define PAYLOAD_ITEM(base, extension, symbol, size) +1
static_assert(0
#include "PayloadItems.inc"
                  == kPayloadItemCount,
              "cmake/PayloadItems.cmake does not list kPayloadItemCount items");
#undef PAYLOAD_ITEM
