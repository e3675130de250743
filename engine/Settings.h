// The per-user settings store and the desktop folder lookup. Every failure is silent: callers
// may ignore the results and use their buffers as they stand.
#pragma once

#include <windows.h>

// The settings key under HKEY_CURRENT_USER, and the same key in the letter case that every write
// of "FilePath" passes; the registry takes both as one key, which keeps the letter case of its
// first access.
extern const char kSettingsKey[];             // "Software\\Velmora\\KAVRINTO"
extern const char kSettingsKeyForFilePath[];  // "Software\\Velmora\\Kavrinto"

extern const char kFilePathValue[];  // "FilePath": the install folder as last stored
extern const char kModeValue[];      // "USB Downloader": "1" developer, "0" service centre

// Stores pszData as a REG_SZ value, terminator included, creating the key when missing.
// 1 when stored, 0 otherwise.
int WriteSetting(HKEY hRoot, const char* pszSubKey, const char* pszValueName, const char* pszData);

// Puts the user's desktop folder with one trailing backslash into pszOut (MAX_PATH bytes) and
// returns TRUE, when the shell's "Shell Folders" key names one that leaves room for the desktop
// shortcut's file name (kShortcutName). Otherwise returns FALSE with pszOut empty: no desktop
// folder is known.
BOOL GetDesktopFolder(char* pszOut);
