// The payload: the 22 files the installer puts on disk, carried in its own program image.
// Items 1 to 21 (indexes 0 to 20) are the driver package, written in table order with the driver
// setup program last; item 22 is the main program.
#pragma once

#include <windows.h>

struct PayloadItem
{
    const char* pszBaseName;   // file name without extension, letter case as installed
    const char* pszExtension;  // "sys", "inf", "vxd" or "exe": the kind of the file
    const BYTE* pContent;      // the file's exact bytes, read-only data of the program image
    DWORD nLength;             // the file's size in bytes
};

const int kPayloadItemCount = 22;
const int kDriverPackageItemCount = 21;

// kDriverSetupItem and kMainProgramItem, where cmake/PayloadItems.cmake lists the two programs.
#include "PayloadPositions.h"

// The driver package is every item before the main program, written in table order with its setup
// program last, which the engine then starts.
static_assert(kDriverSetupItem == kDriverPackageItemCount - 1,
              "Setup.exe must be the last item of the driver package");
static_assert(kMainProgramItem == kDriverPackageItemCount,
              "KAVRINTO.exe must follow the driver package");

extern const PayloadItem g_payloadTable[kPayloadItemCount];
