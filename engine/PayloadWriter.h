// Writes payload items to disk, byte for byte, straight from the program image.
#pragma once

#include <windows.h>

#include "payload/PayloadTable.h"

// Writes item to pszPath with one WriteFile, replacing an existing file that is not read-only;
// missing folders are not created, and a path of MAX_PATH bytes or more is refused. TRUE only
// when the whole item was written.
BOOL WritePayloadToPath(const char* pszPath, const PayloadItem& item);

// Writes item into pszFolder as "<folder>\<base name>.<extension>", the folder text as it stands
// (a trailing backslash gives two in a row). TRUE only when the whole item was written.
BOOL WritePayloadFile(const char* pszFolder, const PayloadItem& item);
