/*
 * Wraps registry calls in functions that open and close their own key handle, and builds two scope
 * guards on them. A guard reads the registry in its constructor and writes it back in its
 * destructor, so it must be created before the test changes anything. The key guard learns letter
 * case from StoredKeyName and restores through DeleteKeyTree and WriteRawValue; the value guard
 * pairs ReadRawValue with WriteRawValue or DeleteValue. Failures while restoring are not reported.
 */
#include "TestSupport.h"

Bytes BytesOf(const std::string& text, bool bWithTerminator)
{
    Bytes bytes(text.begin(), text.end());
    if (bWithTerminator)
        bytes.push_back(0);
    return bytes;
}

RegistryValue ReadRawValue(HKEY hRoot, const char* pszSubKey, const char* pszValueName)
{
    RegistryValue value = { false, REG_NONE, Bytes() };
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, pszSubKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return value;
    DWORD cbData = 0;
    if (RegQueryValueExA(hKey, pszValueName, NULL, &value.dwType, NULL, &cbData) ==
        ERROR_SUCCESS)
    {
        // One spare byte: a query for the size and one for the data may differ by a terminator.
        value.data.resize(cbData + 1);
        // The spare byte also keeps &value.data[0] valid for a value of zero length. The call
        // replaces cbRead with the true size, to which the buffer is then cut: a 6-byte value is
        // read into 7 bytes and ends as 6.
        DWORD cbRead = cbData + 1;
        if (RegQueryValueExA(hKey, pszValueName, NULL, &value.dwType, &value.data[0], &cbRead) ==
            ERROR_SUCCESS)
        {
            value.bExists = true;
            value.data.resize(cbRead);
        }
    }
    RegCloseKey(hKey);
    if (!value.bExists)
        value.data.clear();
    return value;
}

// Creates the key and its missing ancestors when needed, which the snapshot destructors rely on. A
// key that exists is opened as it is and keeps its letter case. Empty data is stored as a value of
// zero length.
bool WriteRawValue(HKEY hRoot, const char* pszSubKey, const char* pszValueName, DWORD dwType,
                   const Bytes& data)
{
    HKEY hKey;
    if (RegCreateKeyExA(hRoot, pszSubKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return false;
    LONG lResult = RegSetValueExA(hKey, pszValueName, 0, dwType, data.empty() ? NULL : &data[0],
                                  (DWORD)data.size());
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

// A missing key or a missing value counts as success, since the value is absent either way.
bool DeleteValue(HKEY hRoot, const char* pszSubKey, const char* pszValueName)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, pszSubKey, 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return true;
    LONG lResult = RegDeleteValueA(hKey, pszValueName);
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
}

bool KeyExists(HKEY hRoot, const char* pszSubKey)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, pszSubKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

// Works depth first, because RegDeleteKeyA refuses a key that still has subkeys. A key that was
// missing from the start also gives true.
bool DeleteKeyTree(HKEY hRoot, const char* pszSubKey)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, pszSubKey, 0, KEY_READ | KEY_WRITE, &hKey) != ERROR_SUCCESS)
        return !KeyExists(hRoot, pszSubKey);
    char szChild[256];
    for (;;)
    {
        DWORD cchChild = sizeof(szChild);
        // The index stays 0 because a deletion moves the remaining children down: after A of A, B,
        // C is gone, B is at 0, and index 1 would skip it.
        if (RegEnumKeyExA(hKey, 0, szChild, &cchChild, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        std::string child = std::string(pszSubKey) + "\\" + szChild;
        // A child that cannot be deleted would come back at index 0 forever. Leaving the loop lets
        // the parent's own deletion fail and report it.
        if (!DeleteKeyTree(hRoot, child.c_str()))
            break;
    }
    // Closed before the deletion, since a key with an open handle is only marked for deletion
    // until that handle closes.
    RegCloseKey(hKey);
    return RegDeleteKeyA(hRoot, pszSubKey) == ERROR_SUCCESS;
}

// "Software\A\B" gives "Software\A" and "B". Without a backslash the parent is empty, which makes
// StoredKeyName search directly under the root.
static void SplitKeyPath(const std::string& path, std::string* pParent, std::string* pLeaf)
{
    size_t nSlash = path.rfind('\\');
    *pParent = nSlash == std::string::npos ? std::string() : path.substr(0, nSlash);
    *pLeaf = nSlash == std::string::npos ? path : path.substr(nSlash + 1);
}

// Opening a key ignores letter case and does not tell the stored one, so the parent's children are
// listed and compared instead: "SOFTWARE" finds and returns "Software".
std::string StoredKeyName(HKEY hRoot, const char* pszSubKey)
{
    std::string parent, leaf;
    SplitKeyPath(pszSubKey, &parent, &leaf);
    HKEY hParent;
    if (RegOpenKeyExA(hRoot, parent.c_str(), 0, KEY_READ, &hParent) != ERROR_SUCCESS)
        return std::string();
    std::string stored;
    char szChild[256];
    for (DWORD i = 0;; ++i)
    {
        DWORD cchChild = sizeof(szChild);
        if (RegEnumKeyExA(hParent, i, szChild, &cchChild, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        if (lstrcmpiA(szChild, leaf.c_str()) == 0)
        {
            stored = szChild;
            break;
        }
    }
    RegCloseKey(hParent);
    return stored;
}

// Gives 0 for a missing key as well as for one without values; KeyExists tells the two apart.
DWORD ValueCount(HKEY hRoot, const char* pszSubKey)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, pszSubKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    DWORD nValues = 0;
    RegQueryInfoKeyA(hKey, NULL, NULL, NULL, NULL, NULL, NULL, &nValues, NULL, NULL, NULL, NULL);
    RegCloseKey(hKey);
    return nValues;
}

CRegistryKeySnapshot::CRegistryKeySnapshot(HKEY hRoot, const char* pszSubKey)
    : m_hRoot(hRoot), m_strSubKey(pszSubKey), m_bSaved(false), m_bExisted(false)
{
    // Walk the path component by component: the stored letter case of each, or the first one
    // that is missing.
    std::string walked;
    size_t nStart = 0;
    // After the last component nStart is one past the size, which ends the loop: "A\B", of size 3,
    // starts at 0 and 2 and stops at 4.
    while (nStart <= m_strSubKey.size())
    {
        size_t nEnd = m_strSubKey.find('\\', nStart);
        if (nEnd == std::string::npos)
            nEnd = m_strSubKey.size();
        std::string component = m_strSubKey.substr(nStart, nEnd - nStart);
        std::string candidate = walked.empty() ? component : walked + "\\" + component;
        std::string stored = StoredKeyName(hRoot, candidate.c_str());
        if (stored.empty())
        {
            // Creating the key later would also create the ancestors missing above it, so the
            // cleanup has to start from the topmost one. With "Software" present and "X" missing,
            // "Software\X\Y" records "Software\X".
            m_strCreatedRoot = candidate;
            m_bSaved = true;
            return;
        }
        walked = walked.empty() ? stored : walked + "\\" + stored;
        nStart = nEnd + 1;
    }
    m_strStoredPath = walked;
    m_bExisted = true;

    HKEY hKey;
    if (RegOpenKeyExA(hRoot, pszSubKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    DWORD nSubKeys = 0, nValues = 0, cchMaxName = 0, cbMaxData = 0;
    RegQueryInfoKeyA(hKey, NULL, NULL, NULL, &nSubKeys, NULL, NULL, &nValues, &cchMaxName,
                     &cbMaxData, NULL, NULL);
    // A key with subkeys is left unsaved: the destructor deletes the whole tree and could put back
    // only the values.
    bool bComplete = nSubKeys == 0;
    for (DWORD i = 0; bComplete && i < nValues; ++i)
    {
        NamedValue value;
        // cchMaxName leaves out the terminator, which RegEnumValueA needs room for. Both sizes are
        // set again for each value because the call overwrites them with the actual lengths.
        std::vector<char> name(cchMaxName + 2);
        DWORD cchName = (DWORD)name.size();
        value.data.resize(cbMaxData + 2);
        DWORD cbData = (DWORD)value.data.size();
        if (RegEnumValueA(hKey, i, &name[0], &cchName, NULL, &value.dwType, &value.data[0],
                          &cbData) != ERROR_SUCCESS)
        {
            // One unreadable value makes the whole snapshot unsaved, as restoring the others would
            // lose it.
            bComplete = false;
            break;
        }
        value.strName.assign(&name[0], cchName);
        value.data.resize(cbData);
        m_values.push_back(value);
    }
    RegCloseKey(hKey);
    m_bSaved = bComplete;
}

// Without a complete snapshot the key is left as the test left it, which is why tests check
// IsSaved first.
CRegistryKeySnapshot::~CRegistryKeySnapshot()
{
    if (!m_bSaved)
        return;
    if (!m_bExisted)
    {
        DeleteKeyTree(m_hRoot, m_strCreatedRoot.c_str());
        return;
    }
    // Deleting first drops whatever the test added and lets the key be created anew under its
    // stored letter case; writing into an existing key would keep the test's spelling.
    DeleteKeyTree(m_hRoot, m_strSubKey.c_str());
    for (size_t i = 0; i < m_values.size(); ++i)
        WriteRawValue(m_hRoot, m_strStoredPath.c_str(), m_values[i].strName.c_str(),
                      m_values[i].dwType, m_values[i].data);
    // With no values WriteRawValue never ran, so the empty key has to be created here.
    if (m_values.empty())
    {
        HKEY hKey;
        if (RegCreateKeyExA(m_hRoot, m_strStoredPath.c_str(), 0, NULL, 0, KEY_READ, NULL, &hKey,
                            NULL) == ERROR_SUCCESS)
            RegCloseKey(hKey);
    }
}

CRegistryValueSnapshot::CRegistryValueSnapshot(HKEY hRoot, const char* pszSubKey,
                                               const char* pszValueName)
    : m_hRoot(hRoot), m_strSubKey(pszSubKey), m_strValueName(pszValueName),
      m_saved(ReadRawValue(hRoot, pszSubKey, pszValueName))
{
}

CRegistryValueSnapshot::~CRegistryValueSnapshot()
{
    // Writing also recreates the key if the test deleted it. When the value was absent, only the
    // value is removed and its key stays.
    if (m_saved.bExists)
        WriteRawValue(m_hRoot, m_strSubKey.c_str(), m_strValueName.c_str(), m_saved.dwType,
                      m_saved.data);
    else
        DeleteValue(m_hRoot, m_strSubKey.c_str(), m_strValueName.c_str());
}
