#include "tests/acceptance/PrefixSnapshot.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/Files.h"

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

// The registry is read as the prefix's wineserver saves it (RegSaveKeyW), one call for each root:
// about 10 ms for HKLM's 9,000 keys and 16,000 values, where reading them key by key through the
// registry calls, each a round trip to the wineserver, took 2.7 s of the server's and the test's
// time. Volatile keys are not saved: they are gone at the next logon, nothing a run leaves
// behind. A value is described by its saved text, its type and every byte ("dword:00000001",
// str(2):"..." for REG_EXPAND_SZ, hex(7):... for REG_MULTI_SZ).

// RegSaveKeyW asks for the backup privilege, which the account has but not enabled.
bool EnableBackupPrivilege()
{
    HANDLE hToken = NULL;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &hToken))
        return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool bEnabled =
        ::LookupPrivilegeValueA(NULL, "SeBackupPrivilege", &privileges.Privileges[0].Luid) &&
        ::AdjustTokenPrivileges(hToken, FALSE, &privileges, 0, NULL, NULL) &&
        ::GetLastError() == ERROR_SUCCESS;
    ::CloseHandle(hToken);
    return bEnabled;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A name as the saved file writes it, from pos up to the unescaped stop character, with Wine's
// escapes undone: "\x" and up to four hexadecimal digits, "\" and up to three octal digits, the C
// letters, and "\" before any other character for that character. The position after the stop
// character; npos when there is none.
size_t ParseSavedName(const std::string& line, size_t pos, char stop, std::wstring* pName)
{
    static const char kLetters[] = "abefnrtv";
    static const WCHAR kLetterCodes[] = {7, 8, 27, 12, 10, 13, 9, 11};
    pName->clear();
    while (pos < line.size() && line[pos] != stop)
    {
        if (line[pos] != '\\' || pos + 1 >= line.size())
        {
            *pName += (WCHAR)(unsigned char)line[pos++];
            continue;
        }
        char c = line[++pos];
        const char* pszLetter = c != '\0' ? strchr(kLetters, c) : NULL;
        unsigned int nCode = 0;
        if (c == 'x')
        {
            int nDigits = 0;
            for (++pos; nDigits < 4 && pos < line.size() && HexDigit(line[pos]) >= 0; ++nDigits)
                nCode = nCode * 16 + HexDigit(line[pos++]);
        }
        else if (c >= '0' && c <= '7')
        {
            for (int nDigits = 0;
                 nDigits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                 ++nDigits)
                nCode = nCode * 8 + (line[pos++] - '0');
        }
        else
        {
            nCode = pszLetter != NULL ? kLetterCodes[pszLetter - kLetters] : (unsigned char)c;
            ++pos;
        }
        *pName += (WCHAR)nCode;
    }
    return pos < line.size() ? pos + 1 : std::string::npos;
}

// The key path of a saved key's line "[A\\B\\C] time": it and every key above it, as entries.
bool AddSavedKeyLine(const std::string& line, const std::string& root, CPrefixSnapshot* pSnapshot,
                     std::string* pKeyName)
{
    std::wstring path;
    if (ParseSavedName(line, 1, ']', &path) == std::string::npos)
        return false;
    // The separators are the only backslashes once the escapes are undone: no name holds one.
    *pKeyName = root + ToUtf8(path) + "\\";
    for (size_t i = root.size(); i < pKeyName->size(); ++i)
        if ((*pKeyName)[i] == '\\')
            (*pSnapshot)[pKeyName->substr(0, i + 1)] = "";
    return true;
}

// A saved value's line, '"name"=data' or '@=data' (the default value), with its continued lines.
bool AddSavedValue(const std::vector<std::string>& lines, size_t* pLine, const std::string& keyName,
                   CPrefixSnapshot* pSnapshot)
{
    const std::string& line = lines[*pLine];
    std::wstring name;
    size_t equals = line[0] == '@' ? 1 : ParseSavedName(line, 1, '"', &name);
    if (equals == std::string::npos || equals >= line.size() || line[equals] != '=')
        return false;
    std::string data = line.substr(equals + 1);
    // A long hexadecimal value goes on over lines that end with a backslash.
    while (!data.empty() && data[data.size() - 1] == '\\' && *pLine + 1 < lines.size())
    {
        data.erase(data.size() - 1);
        const std::string& next = lines[++*pLine];
        data += next.substr(std::min(next.find_first_not_of(' '), next.size()));
    }
    (*pSnapshot)[keyName + "[" + ToUtf8(name) + "]"] = data;
    return true;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < text.size();)
    {
        size_t end = std::min(text.find('\n', pos), text.size());
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// The root hRoot as the wineserver saves it, into a file of the sandbox outside its drives.
// Empty when it could not be saved or read.
std::string SavedRoot(HKEY hRoot, const std::string& root)
{
    static const bool bPrivileged = EnableBackupPrivilege();
    const std::string sandbox = GetEnv("KAVRINTO_SANDBOX");
    if (sandbox.empty())
    {
        ADD_FAILURE() << "no KAVRINTO_SANDBOX to save the registry into";
        return std::string();
    }
    const std::string file = UnixPathToWindows(sandbox + "/registry.saved");
    ::DeleteFileA(file.c_str());
    LONG nSaved = bPrivileged ? ::RegSaveKeyA(hRoot, file.c_str(), NULL) : ERROR_PRIVILEGE_NOT_HELD;
    std::string text = nSaved == ERROR_SUCCESS ? FileBytes(file) : std::string();
    ::DeleteFileA(file.c_str());
    if (text.compare(0, 23, "WINE REGISTRY Version 2") != 0)
    {
        ADD_FAILURE() << "the registry root " << root << " could not be saved (RegSaveKeyA "
                      << nSaved << ")";
        return std::string();
    }
    return text;
}

// Every key and value of the root hRoot, named below root ("HKLM\\"). False when it could not be
// saved or read.
bool AddSavedRoot(HKEY hRoot, const std::string& root, CPrefixSnapshot* pSnapshot)
{
    const std::vector<std::string> lines = Lines(SavedRoot(hRoot, root));
    if (lines.empty())
        return false;
    (*pSnapshot)[root] = "";
    std::string keyName;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        bool bRead = true;
        if (!line.empty() && line[0] == '[')
            bRead = AddSavedKeyLine(line, root, pSnapshot, &keyName);
        else if (!keyName.empty() && !line.empty() && (line[0] == '"' || line[0] == '@'))
            bRead = AddSavedValue(lines, &i, keyName, pSnapshot);
        if (!bRead)
        {
            ADD_FAILURE() << "a line of the saved registry " << root << " cannot be read: " << line;
            return false;
        }
    }
    return true;
}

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
    AddFolder(L"C:\\", &snapshot);
    AddFolder(L"D:\\", &snapshot);
    AddSavedRoot(HKEY_CURRENT_USER, "HKCU\\", &snapshot);
    AddSavedRoot(HKEY_LOCAL_MACHINE, "HKLM\\", &snapshot);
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
