/*
 * Reads, writes and deletes registry values and keys for the tests, and puts back what a test
 * changes. The free functions open and close their own key handles and carry data as raw bytes,
 * terminators included. The two snapshot classes build on them: the constructor records the state,
 * the destructor restores it, so a snapshot has to be made before the change and outlive it.
 * CRegistryKeySnapshot restores nothing unless its record is complete, which IsSaved tells.
 */
#include "tests/support/Registry.h"

namespace harness {

// Strips trailing NUL bytes until none is left, so data stored with no terminator, one or several
// gives the same text; a NUL in the middle stays.
std::string CRegValue::Text() const
{
    std::string text = strData;
    while (!text.empty() && text[text.size() - 1] == '\0')
        text.erase(text.size() - 1);
    return text;
}

// c_str() is followed by a NUL that may be read, so size() + 1 bytes take in the terminator: the
// 11 characters of "C:\KAVRINTO" become 12 bytes.
std::string StoredText(const std::string& text)
{
    return std::string(text.c_str(), text.size() + 1);
}

// Asks for the size first and then for the data. bExists turns true only after the second query
// succeeds, so callers must test it before relying on the type or data.
CRegValue ReadRegValue(HKEY hRoot, const std::string& subKey, const std::string& valueName)
{
    CRegValue value;
    value.bExists = false;
    value.dwType = REG_NONE;
    HKEY hKey;
    if (::RegOpenKeyExA(hRoot, subKey.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return value;
    DWORD cbData = 0;
    if (::RegQueryValueExA(hKey, valueName.c_str(), NULL, &value.dwType, NULL, &cbData) ==
        ERROR_SUCCESS)
    {
        // One spare byte: a query for the size and one for the data may differ by a terminator.
        std::vector<BYTE> data(cbData + 1);
        // In: the room in the buffer; out: the bytes stored. Assigning cbRead bytes therefore
        // leaves the spare byte out of strData.
        DWORD cbRead = (DWORD)data.size();
        if (::RegQueryValueExA(hKey, valueName.c_str(), NULL, &value.dwType, &data[0], &cbRead) ==
            ERROR_SUCCESS)
        {
            value.bExists = true;
            value.strData.assign((const char*)&data[0], cbRead);
        }
    }
    ::RegCloseKey(hKey);
    return value;
}

bool WriteRegValue(HKEY hRoot, const std::string& subKey, const std::string& valueName,
                   DWORD dwType, const std::string& data)
{
    HKEY hKey;
    if (::RegCreateKeyExA(hRoot, subKey.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return false;
    // The length is passed as it is and no terminator is added, so text for a REG_SZ should come
    // through StoredText.
    LONG lResult =
        ::RegSetValueExA(hKey, valueName.c_str(), 0, dwType,
                         data.empty() ? NULL : (const BYTE*)data.data(), (DWORD)data.size());
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

bool DeleteRegValue(HKEY hRoot, const std::string& subKey, const std::string& valueName)
{
    HKEY hKey;
    if (::RegOpenKeyExA(hRoot, subKey.c_str(), 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return true;
    LONG lResult = ::RegDeleteValueA(hKey, valueName.c_str());
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
}

bool RegKeyExists(HKEY hRoot, const std::string& subKey)
{
    HKEY hKey;
    if (::RegOpenKeyExA(hRoot, subKey.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(hKey);
    return true;
}

DWORD RegValueCount(HKEY hRoot, const std::string& subKey)
{
    HKEY hKey;
    if (::RegOpenKeyExA(hRoot, subKey.c_str(), 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return 0;
    DWORD nValues = 0;
    ::RegQueryInfoKeyA(hKey, NULL, NULL, NULL, NULL, NULL, NULL, &nValues, NULL, NULL, NULL, NULL);
    ::RegCloseKey(hKey);
    return nValues;
}

bool DeleteRegistryTree(HKEY hRoot, const std::string& subKey)
{
    HKEY hKey;
    // A key that cannot be opened counts as deleted only when it does not exist either.
    if (::RegOpenKeyExA(hRoot, subKey.c_str(), 0, KEY_READ | KEY_WRITE, &hKey) != ERROR_SUCCESS)
        return !RegKeyExists(hRoot, subKey);
    // The names are collected before anything is deleted, because deleting subkeys during the
    // enumeration would shift the indexes and skip some.
    std::vector<std::string> children;
    char szName[256];
    for (DWORD i = 0;; ++i)
    {
        // Set again on each pass, as the call replaces the buffer size with the length of the
        // name.
        DWORD cchName = sizeof(szName);
        if (::RegEnumKeyExA(hKey, i, szName, &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        children.push_back(std::string(szName, cchName));
    }
    ::RegCloseKey(hKey);
    // Children go first: RegDeleteKeyA refuses a key that still has subkeys. Their results are not
    // needed, since a child left behind keeps this key in place and the check at the end sees it.
    for (size_t i = 0; i < children.size(); ++i)
        DeleteRegistryTree(hRoot, subKey + "\\" + children[i]);
    ::RegDeleteKeyA(hRoot, subKey.c_str());
    return !RegKeyExists(hRoot, subKey);
}

// Enumerates the parent, because opening a key by name ignores letter case and does not tell the
// stored one. An empty parentKey opens hRoot itself, which serves the first component of a path.
std::string StoredKeyName(HKEY hRoot, const std::string& parentKey, const std::string& name)
{
    HKEY hKey;
    if (::RegOpenKeyExA(hRoot, parentKey.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &hKey) !=
        ERROR_SUCCESS)
        return std::string();
    std::string stored;
    char szName[256];
    for (DWORD i = 0;; ++i)
    {
        DWORD cchName = sizeof(szName);
        if (::RegEnumKeyExA(hKey, i, szName, &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        if (::lstrcmpiA(szName, name.c_str()) == 0)
        {
            stored.assign(szName, cchName);
            break;
        }
    }
    ::RegCloseKey(hKey);
    return stored;
}

CRegistryKeySnapshot::CRegistryKeySnapshot(HKEY hRoot, const std::string& subKey)
    : m_hRoot(hRoot), m_strSubKey(subKey), m_bSaved(false), m_bExisted(false)
{
    // Walk the path component by component: the stored letter case of each, or the first one
    // that is missing.
    std::string walked;
    size_t nStart = 0;
    while (nStart <= m_strSubKey.size())
    {
        size_t nEnd = m_strSubKey.find('\\', nStart);
        if (nEnd == std::string::npos)
            nEnd = m_strSubKey.size();
        std::string component = m_strSubKey.substr(nStart, nEnd - nStart);
        std::string stored = StoredKeyName(hRoot, walked, component);
        if (stored.empty())
        {
            // If "Software" exists but "Velmora" does not, the path "Software\Velmora\KAVRINTO"
            // gives "Software\Velmora" here. Absence is a complete record, so the snapshot counts
            // as saved.
            m_strCreatedRoot = walked.empty() ? component : walked + "\\" + component;
            m_bSaved = true;
            return;
        }
        walked = walked.empty() ? stored : walked + "\\" + stored;
        // Steps over the backslash. After the last component nStart is size() + 1, which ends the
        // loop.
        nStart = nEnd + 1;
    }
    m_strStoredPath = walked;
    m_bExisted = true;

    HKEY hKey;
    if (::RegOpenKeyExA(hRoot, m_strSubKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    DWORD nSubKeys = 0, nValues = 0, cchMaxName = 0, cbMaxData = 0;
    ::RegQueryInfoKeyA(hKey, NULL, NULL, NULL, &nSubKeys, NULL, NULL, &nValues, &cchMaxName,
                       &cbMaxData, NULL, NULL);
    // A key with subkeys is left unsaved: the destructor deletes the whole tree and could put back
    // only the values.
    bool bComplete = nSubKeys == 0;
    for (DWORD i = 0; bComplete && i < nValues; ++i)
    {
        CNamedValue value;
        // The reported maximum leaves out the terminator, which the buffer must hold as well. The
        // extra bytes also keep both buffers from being empty, so that &name[0] and &data[0] are
        // valid.
        std::vector<char> name(cchMaxName + 2);
        DWORD cchName = (DWORD)name.size();
        std::vector<BYTE> data(cbMaxData + 2);
        DWORD cbData = (DWORD)data.size();
        if (::RegEnumValueA(hKey, i, &name[0], &cchName, NULL, &value.dwType, &data[0], &cbData) !=
            ERROR_SUCCESS)
        {
            // One value that cannot be read makes the whole record unusable, and the destructor
            // then leaves the key alone rather than lose that value.
            bComplete = false;
            break;
        }
        value.strName.assign(&name[0], cchName);
        value.strData.assign((const char*)&data[0], cbData);
        m_values.push_back(value);
    }
    ::RegCloseKey(hKey);
    m_bSaved = bComplete;
}

CRegistryKeySnapshot::~CRegistryKeySnapshot()
{
    if (!m_bSaved)
        return;
    if (!m_bExisted)
    {
        // Starts at the first ancestor that was missing, so that parents created along with the
        // key go too.
        DeleteRegistryTree(m_hRoot, m_strCreatedRoot);
        return;
    }
    // The key is deleted before it is written again because an existing key keeps its letter case;
    // only a new one takes the case of m_strStoredPath.
    DeleteRegistryTree(m_hRoot, m_strSubKey);
    for (size_t i = 0; i < m_values.size(); ++i)
        WriteRegValue(m_hRoot, m_strStoredPath, m_values[i].strName, m_values[i].dwType,
                      m_values[i].strData);
    // WriteRegValue creates the key along with its first value; a key that had no values has to be
    // created here.
    if (m_values.empty())
    {
        HKEY hKey;
        if (::RegCreateKeyExA(m_hRoot, m_strStoredPath.c_str(), 0, NULL, 0, KEY_READ, NULL, &hKey,
                              NULL) == ERROR_SUCCESS)
            ::RegCloseKey(hKey);
    }
}

CRegistryValueSnapshot::CRegistryValueSnapshot(HKEY hRoot, const std::string& subKey,
                                               const std::string& valueName)
    : m_hRoot(hRoot), m_strSubKey(subKey), m_strValueName(valueName),
      m_saved(ReadRegValue(hRoot, subKey, valueName))
{}

// Writing the value back also creates its key again if the test deleted it.
CRegistryValueSnapshot::~CRegistryValueSnapshot()
{
    if (m_saved.bExists)
        WriteRegValue(m_hRoot, m_strSubKey, m_strValueName, m_saved.dwType, m_saved.strData);
    else
        DeleteRegValue(m_hRoot, m_strSubKey, m_strValueName);
}

}  // namespace harness
