#include "tests/acceptance/PrefixSnapshot.h"

#include <stdio.h>

#include <algorithm>

namespace harness {

namespace {

// Letter case folded for ASCII letters only: every other byte of a UTF-8 name stays as it is.
unsigned char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : (unsigned char)c;
}

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    int cb = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), NULL, 0, NULL, NULL);
    std::string utf8(cb, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], cb, NULL, NULL);
    return utf8;
}

std::string Number(unsigned long long n)
{
    char szNumber[32];
    snprintf(szNumber, sizeof(szNumber), "%llu", n);
    return szNumber;
}

void AddFolder(const std::wstring& folder, CPrefixSnapshot* pSnapshot)
{
    WIN32_FIND_DATAW found;
    HANDLE hFind = ::FindFirstFileW((folder + L"*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> subfolders;
    do
    {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::wstring path = folder + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            (*pSnapshot)[ToUtf8(path + L"\\")] = "";
            // A linked folder is recorded, not entered: its target is listed where it lies.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                subfolders.push_back(path + L"\\");
        }
        else
        {
            unsigned long long nSize =
                ((unsigned long long)found.nFileSizeHigh << 32) | found.nFileSizeLow;
            unsigned long long nTime =
                ((unsigned long long)found.ftLastWriteTime.dwHighDateTime << 32) |
                found.ftLastWriteTime.dwLowDateTime;
            (*pSnapshot)[ToUtf8(path)] = Number(nSize) + " bytes, written " + Number(nTime);
        }
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
    for (size_t i = 0; i < subfolders.size(); ++i)
        AddFolder(subfolders[i], pSnapshot);
}

// A key opened by the walk above it, for a thread that reads it with everything below; that
// thread closes it.
struct CDeferredKey
{
    HKEY hKey;
    std::string name;
};

// Adds the key's values and, recursively, its subkeys. Keys are opened as they are, not through
// a symbolic link they may be, so that a link shows as its SymbolicLinkValue and nothing is
// listed twice. With nDeferBelow levels (0: none), the keys that many levels below are left open
// in pDeferred instead, each to be added whole by AddKey later.
void AddKey(HKEY hKey, const std::string& name, int nDeferBelow, CPrefixSnapshot* pSnapshot,
            std::vector<CDeferredKey>* pDeferred)
{
    (*pSnapshot)[name] = "";
    DWORD cSubKeys = 0, cchMaxSubKey = 0, cValues = 0, cchMaxValueName = 0, cbMaxData = 0;
    if (::RegQueryInfoKeyW(hKey, NULL, NULL, NULL, &cSubKeys, &cchMaxSubKey, NULL, &cValues,
                           &cchMaxValueName, &cbMaxData, NULL, NULL) != ERROR_SUCCESS)
        return;

    std::vector<WCHAR> valueName(cchMaxValueName + 2);
    std::vector<BYTE> data(cbMaxData + 2);
    for (DWORD i = 0; i < cValues; ++i)
    {
        DWORD cchName = (DWORD)valueName.size();
        DWORD cbData = (DWORD)data.size();
        DWORD dwType = REG_NONE;
        if (::RegEnumValueW(hKey, i, &valueName[0], &cchName, NULL, &dwType, &data[0], &cbData) !=
            ERROR_SUCCESS)
            continue;
        std::string entry = name + "[" + ToUtf8(std::wstring(&valueName[0], cchName)) + "]";
        (*pSnapshot)[entry] = "type " + Number(dwType) + ", " + Number(cbData) +
                              " bytes: " + std::string((const char*)&data[0], cbData);
    }

    std::vector<WCHAR> subKeyName(cchMaxSubKey + 2);
    std::vector<std::wstring> subKeys;
    for (DWORD i = 0; i < cSubKeys; ++i)
    {
        DWORD cchName = (DWORD)subKeyName.size();
        if (::RegEnumKeyExW(hKey, i, &subKeyName[0], &cchName, NULL, NULL, NULL, NULL) !=
            ERROR_SUCCESS)
            continue;
        subKeys.push_back(std::wstring(&subKeyName[0], cchName));
    }
    for (size_t i = 0; i < subKeys.size(); ++i)
    {
        const std::string subKeyEntry = name + ToUtf8(subKeys[i]) + "\\";
        HKEY hSubKey;
        if (::RegOpenKeyExW(hKey, subKeys[i].c_str(), REG_OPTION_OPEN_LINK, KEY_READ, &hSubKey) !=
            ERROR_SUCCESS)
        {
            (*pSnapshot)[subKeyEntry] = "(cannot be opened)";
            continue;
        }
        if (nDeferBelow == 1)
        {
            CDeferredKey deferred = {hSubKey, subKeyEntry};
            pDeferred->push_back(deferred);
            continue;
        }
        AddKey(hSubKey, subKeyEntry, nDeferBelow > 1 ? nDeferBelow - 1 : 0, pSnapshot, pDeferred);
        ::RegCloseKey(hSubKey);
    }
}

// The keys that AddKey left open, read whole by kReaders threads at once, the calling thread
// among them (so that they are read even when no thread can be made). Every call that reads the
// registry is a round trip to the prefix's wineserver, and HKLM holds some 9,000 keys and 16,000
// values: on one thread that took about 2.7 s, on four about 1.1 s.
class CKeyReaders
{
public:
    explicit CKeyReaders(std::vector<CDeferredKey>* pKeys) : m_pKeys(pKeys), m_nNext(-1)
    {
        for (int i = 0; i < kReaders; ++i)
            m_readers[i].pShared = this;
        for (int i = 1; i < kReaders; ++i)
        {
            HANDLE hThread = ::CreateThread(NULL, 0, Read, &m_readers[i], 0, NULL);
            if (hThread != NULL)
                m_threads.push_back(hThread);
        }
    }

    // Reads on this thread too until every key is taken, waits for the others and adds what
    // they all read to pSnapshot.
    void Finish(CPrefixSnapshot* pSnapshot)
    {
        Read(&m_readers[0]);
        for (size_t i = 0; i < m_threads.size(); ++i)
        {
            ::WaitForSingleObject(m_threads[i], INFINITE);
            ::CloseHandle(m_threads[i]);
        }
        m_threads.clear();
        for (int i = 0; i < kReaders; ++i)
            pSnapshot->insert(m_readers[i].part.begin(), m_readers[i].part.end());
    }

private:
    static const int kReaders = 4;
    struct CReader
    {
        CKeyReaders* pShared;
        CPrefixSnapshot part;  // what this thread read
    };

    // Takes the next key that no thread took yet, until none is left.
    static DWORD WINAPI Read(void* pParam)
    {
        CReader* pReader = static_cast<CReader*>(pParam);
        std::vector<CDeferredKey>& keys = *pReader->pShared->m_pKeys;
        for (LONG i = ::InterlockedIncrement(&pReader->pShared->m_nNext); i < (LONG)keys.size();
             i = ::InterlockedIncrement(&pReader->pShared->m_nNext))
        {
            AddKey(keys[i].hKey, keys[i].name, 0, &pReader->part, NULL);
            ::RegCloseKey(keys[i].hKey);
        }
        return 0;
    }

    std::vector<CDeferredKey>* m_pKeys;
    volatile LONG m_nNext;
    CReader m_readers[kReaders];
    std::vector<HANDLE> m_threads;
};

// A value's or file's description made printable for a message, cut to a readable length.
std::string Printable(const std::string& text)
{
    const size_t kShown = 120;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kShown; ++i)
    {
        unsigned char c = (unsigned char)text[i];
        if (c >= 0x20 && c < 0x7F)
        {
            out += (char)c;
        }
        else
        {
            char szHex[8];
            snprintf(szHex, sizeof(szHex), "\\x%02X", c);
            out += szHex;
        }
    }
    if (text.size() > kShown)
        out += "...";
    return out;
}

// What Wine itself keeps up to date while programs run, none of it the installer's doing. Each
// entry is as narrow as the change it covers (a key with everything below it, or one value).
const char* const kMaintainedByWine[] = {
    // The graphics driver registers the display adapter, its monitor and their modes whenever
    // Wine's desktop process starts for the first window of a session; it deletes these keys
    // and makes them again, so their values come and go.
    "HKLM\\Hardware\\DEVICEMAP\\VIDEO\\",
    "HKLM\\System\\CurrentControlSet\\Control\\Video\\",
    "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\System\\CurrentControlSet\\"
    "Control\\Video\\",
    // The device classes "Display adapters" and "Monitors".
    "HKLM\\System\\CurrentControlSet\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}\\",
    "HKLM\\System\\CurrentControlSet\\Control\\Class\\{4D36E96E-E325-11CE-BFC1-08002BE10318}\\",
    // The device interfaces of the display adapter, of display arrival and of the monitor.
    "HKLM\\System\\CurrentControlSet\\Control\\DeviceClasses\\"
    "{1CA05180-A699-450A-9A0C-DE4FBE3DDD89}\\",
    "HKLM\\System\\CurrentControlSet\\Control\\DeviceClasses\\"
    "{5B45201D-F2F2-4F3B-85BB-30FF1F953599}\\",
    "HKLM\\System\\CurrentControlSet\\Control\\DeviceClasses\\"
    "{E6F07B5F-EE97-4A90-B076-33F57BF4EAA7}\\",
    // The properties of the monitor device, which the graphics driver updates when it
    // registers the monitor again.
    "HKLM\\System\\CurrentControlSet\\Enum\\DISPLAY\\",
    // The service manager's count of the service processes it has started.
    "HKLM\\System\\CurrentControlSet\\Control\\ServiceCurrent\\[]",
    // user32's copy of the system parameters for the current session, a volatile key.
    "HKCU\\Software\\Wine\\Temporary System Parameters\\",
};
const size_t kMaintainedByWineCount = sizeof(kMaintainedByWine) / sizeof(kMaintainedByWine[0]);

}  // namespace

bool CNoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return FoldCase(x) < FoldCase(y); });
}

CPrefixSnapshot TakePrefixSnapshot()
{
    CPrefixSnapshot snapshot;
    // The keys two levels below the roots are read on several threads, the drives meanwhile.
    std::vector<CDeferredKey> keys;
    AddKey(HKEY_CURRENT_USER, "HKCU\\", 2, &snapshot, &keys);
    AddKey(HKEY_LOCAL_MACHINE, "HKLM\\", 2, &snapshot, &keys);
    CKeyReaders readers(&keys);
    AddFolder(L"C:\\", &snapshot);
    AddFolder(L"D:\\", &snapshot);
    readers.Finish(&snapshot);
    return snapshot;
}

std::string CSnapshotChange::Describe() const
{
    switch (eKind)
    {
    case kAdded:
        return "+ " + strName + "  (" + Printable(strAfter) + ")";
    case kRemoved:
        return "- " + strName + "  (" + Printable(strBefore) + ")";
    default:
        return "~ " + strName + "  (" + Printable(strBefore) + "  ->  " + Printable(strAfter) + ")";
    }
}

std::vector<CSnapshotChange> CompareSnapshots(const CPrefixSnapshot& before,
                                              const CPrefixSnapshot& after)
{
    std::vector<CSnapshotChange> changes;
    CPrefixSnapshot::const_iterator itBefore = before.begin();
    CPrefixSnapshot::const_iterator itAfter = after.begin();
    CNoCaseLess less;
    while (itBefore != before.end() || itAfter != after.end())
    {
        CSnapshotChange change;
        if (itAfter == after.end() ||
            (itBefore != before.end() && less(itBefore->first, itAfter->first)))
        {
            change.eKind = CSnapshotChange::kRemoved;
            change.strName = itBefore->first;
            change.strBefore = itBefore->second;
            ++itBefore;
        }
        else if (itBefore == before.end() || less(itAfter->first, itBefore->first))
        {
            change.eKind = CSnapshotChange::kAdded;
            change.strName = itAfter->first;
            change.strAfter = itAfter->second;
            ++itAfter;
        }
        else
        {
            bool bSame = itBefore->second == itAfter->second;
            change.eKind = CSnapshotChange::kChanged;
            change.strName = itAfter->first;
            change.strBefore = itBefore->second;
            change.strAfter = itAfter->second;
            ++itBefore;
            ++itAfter;
            if (bSame)
                continue;
        }
        changes.push_back(change);
    }
    return changes;
}

bool IsAtOrBelow(const std::string& name, const std::string& prefix)
{
    if (name.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (FoldCase(name[i]) != FoldCase(prefix[i]))
            return false;
    return true;
}

bool IsMaintainedByWine(const CSnapshotChange& change)
{
    for (size_t i = 0; i < kMaintainedByWineCount; ++i)
    {
        if (IsAtOrBelow(change.strName, kMaintainedByWine[i]))
            return true;
        // A key that Wine added only on the way to one: its parent keys come with it when it
        // first makes them.
        bool bAddedKey = change.eKind == CSnapshotChange::kAdded &&
                         change.strName[change.strName.size() - 1] == '\\';
        if (bAddedKey && IsAtOrBelow(kMaintainedByWine[i], change.strName))
            return true;
    }
    return false;
}

std::string AnsiToUtf8(const std::string& ansi)
{
    if (ansi.empty())
        return std::string();
    int cch = ::MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), (int)ansi.size(), NULL, 0);
    std::wstring wide(cch, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), (int)ansi.size(), &wide[0], cch);
    int cb = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), cch, NULL, 0, NULL, NULL);
    std::string utf8(cb, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), cch, &utf8[0], cb, NULL, NULL);
    return utf8;
}

}  // namespace harness
