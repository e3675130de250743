// The registry as the tests see it: values with their type and raw bytes, keys with the letter
// case the registry keeps, and keys or values saved before a test changes them and put back after.
// Library harness_files, for the engine's tests and the GUI harness alike.
//
//   harness::CRegValue v = harness::ReadRegValue(HKEY_CURRENT_USER, "Software\\Velmora\\KAVRINTO",
//                                                "FilePath");
//   EXPECT_EQ(v.dwType, (DWORD)REG_SZ);
//   EXPECT_EQ(v.strData, harness::StoredText("C:\\KAVRINTO"));
//
//   harness::CRegistryKeySnapshot saved(HKEY_CURRENT_USER, "Software\\Velmora\\KAVRINTO");
//   ASSERT_TRUE(saved.IsSaved());
//   ... delete or change the key; the destructor restores its name's letter case, its values,
//   or its absence ...
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// A registry value as stored: its type and its raw bytes (strData.size() is the byte length).
struct CRegValue
{
    bool bExists;
    DWORD dwType;
    std::string strData;

    // The data as text, without the terminator(s) that a string value carries.
    std::string Text() const;
};

// A REG_SZ's data as the installer stores it: the text and its terminator.
std::string StoredText(const std::string& text);

CRegValue ReadRegValue(HKEY hRoot, const std::string& subKey, const std::string& valueName);
// Creates the key when missing and stores data as it is, of type dwType.
bool WriteRegValue(HKEY hRoot, const std::string& subKey, const std::string& valueName,
                   DWORD dwType, const std::string& data);
// True when the value is gone (also when it or its key never existed).
bool DeleteRegValue(HKEY hRoot, const std::string& subKey, const std::string& valueName);
bool RegKeyExists(HKEY hRoot, const std::string& subKey);
// The number of values of a key; 0 when it is missing.
DWORD RegValueCount(HKEY hRoot, const std::string& subKey);
// Deletes a registry key with all its subkeys and values. True when the key is gone.
bool DeleteRegistryTree(HKEY hRoot, const std::string& subKey);

// The name of the subkey `name` of hRoot\parentKey in the letter case the registry keeps
// (found case-insensitively); empty when there is no such subkey.
std::string StoredKeyName(HKEY hRoot, const std::string& parentKey, const std::string& name);

// Saves a key without subkeys (its stored name and values, or its absence with the first missing
// ancestor) and restores it when destroyed.
class CRegistryKeySnapshot
{
public:
    CRegistryKeySnapshot(HKEY hRoot, const std::string& subKey);
    ~CRegistryKeySnapshot();
    bool IsSaved() const { return m_bSaved; }

private:
    CRegistryKeySnapshot(const CRegistryKeySnapshot&);
    CRegistryKeySnapshot& operator=(const CRegistryKeySnapshot&);

    struct CNamedValue
    {
        std::string strName;
        DWORD dwType;
        std::string strData;
    };
    HKEY m_hRoot;
    std::string m_strSubKey;
    bool m_bSaved;
    bool m_bExisted;
    std::string m_strStoredPath;   // the key's path with every component's stored letter case
    std::string m_strCreatedRoot;  // the first missing ancestor when the key did not exist
    std::vector<CNamedValue> m_values;
};

// Saves one value and restores it (or its absence) when destroyed.
class CRegistryValueSnapshot
{
public:
    CRegistryValueSnapshot(HKEY hRoot, const std::string& subKey, const std::string& valueName);
    ~CRegistryValueSnapshot();

private:
    CRegistryValueSnapshot(const CRegistryValueSnapshot&);
    CRegistryValueSnapshot& operator=(const CRegistryValueSnapshot&);

    HKEY m_hRoot;
    std::string m_strSubKey;
    std::string m_strValueName;
    CRegValue m_saved;
};

}  // namespace harness
