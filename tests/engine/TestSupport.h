// Helpers for the install engine's tests: registry keys and values saved before a test touches
// them and put back afterwards. Files and folders: tests/support/HarnessFiles.h.
//
//   CRegistryKeySnapshot key(HKEY_CURRENT_USER, "Software\\Velmora\\KAVRINTO");
//   ASSERT_TRUE(key.IsSaved());
//   ... delete or change the key ...
//   // the destructor restores the key: its name's letter case, its values, or its absence
#pragma once

#include <windows.h>

#include <string>
#include <vector>

typedef std::vector<BYTE> Bytes;

Bytes BytesOf(const std::string& text, bool bWithTerminator);

// One registry value as stored: type and raw bytes, or absent.
struct RegistryValue
{
    bool bExists;
    DWORD dwType;
    Bytes data;
};

RegistryValue ReadRawValue(HKEY hRoot, const char* pszSubKey, const char* pszValueName);
bool WriteRawValue(HKEY hRoot, const char* pszSubKey, const char* pszValueName, DWORD dwType,
                   const Bytes& data);
bool DeleteValue(HKEY hRoot, const char* pszSubKey, const char* pszValueName);
bool KeyExists(HKEY hRoot, const char* pszSubKey);
// Deletes a key with everything below it; true when it is gone.
bool DeleteKeyTree(HKEY hRoot, const char* pszSubKey);
// The last component of pszSubKey as the registry stores it (its letter case), "" when missing.
std::string StoredKeyName(HKEY hRoot, const char* pszSubKey);
DWORD ValueCount(HKEY hRoot, const char* pszSubKey);

// Saves a key without subkeys (its stored name and values, or its absence with the first missing
// ancestor) and restores it when destroyed.
class CRegistryKeySnapshot
{
public:
    CRegistryKeySnapshot(HKEY hRoot, const char* pszSubKey);
    ~CRegistryKeySnapshot();
    bool IsSaved() const { return m_bSaved; }

private:
    struct NamedValue
    {
        std::string strName;
        DWORD dwType;
        Bytes data;
    };
    HKEY m_hRoot;
    std::string m_strSubKey;
    bool m_bSaved;
    bool m_bExisted;
    std::string m_strStoredPath;     // the key's path with every component's stored letter case
    std::string m_strCreatedRoot;    // the first missing ancestor when the key did not exist
    std::vector<NamedValue> m_values;
};

// Saves one value and restores it (or its absence) when destroyed.
class CRegistryValueSnapshot
{
public:
    CRegistryValueSnapshot(HKEY hRoot, const char* pszSubKey, const char* pszValueName);
    ~CRegistryValueSnapshot();

private:
    HKEY m_hRoot;
    std::string m_strSubKey;
    std::string m_strValueName;
    RegistryValue m_saved;
};
