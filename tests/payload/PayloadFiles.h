// The payload as the tests see it: an item's file name, the file that the build carried for it
// (in the build's payload folder, harness::PayloadFilePath), and an item's bytes.
//
//   std::string name = ItemFileName(g_payloadTable[0]);          // "vlm_bus.sys"
//   std::string source;
//   ASSERT_TRUE(harness::ReadFileBytes(SourceFilePath(g_payloadTable[0]), &source));
//   EXPECT_EQ(ItemBytes(g_payloadTable[0]), source);
#pragma once

#include <string>

#include "payload/PayloadTable.h"

std::string ItemFileName(const PayloadItem& item);
// The Windows path ("\\?\unix\...") of the file that the build embedded for item.
std::string SourceFilePath(const PayloadItem& item);
std::string ItemBytes(const PayloadItem& item);
