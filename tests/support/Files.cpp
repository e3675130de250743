#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace harness {

bool PathExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFile(const std::string& path)
{
    DWORD dwAttributes = ::GetFileAttributesA(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path)
{
    DWORD dwAttributes = ::GetFileAttributesA(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

bool ReadFileBytes(const std::string& path, std::string* pBytes)
{
    pBytes->clear();
    HANDLE hFile = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    bool bOk = true;
    char buffer[65536];
    for (;;)
    {
        DWORD cbRead = 0;
        if (!::ReadFile(hFile, buffer, sizeof(buffer), &cbRead, NULL))
        {
            bOk = false;
            break;
        }
        if (cbRead == 0)
            break;
        pBytes->append(buffer, cbRead);
    }
    ::CloseHandle(hFile);
    return bOk;
}

std::string FileBytes(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(path, &bytes)) << path;
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE hFile = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD cbWritten = 0;
    bool bWritten = ::WriteFile(hFile, bytes.data(), (DWORD)bytes.size(), &cbWritten, NULL) &&
                    cbWritten == bytes.size();
    return ::CloseHandle(hFile) && bWritten;
}

bool FilesEqual(const std::string& pathA, const std::string& pathB)
{
    std::string a, b;
    return ReadFileBytes(pathA, &a) && ReadFileBytes(pathB, &b) && a == b;
}

bool MakeFolders(const std::string& path)
{
    if (IsFolder(path))
        return true;
    size_t cut = path.find_last_of('\\');
    if (cut != std::string::npos && cut > 0 && path[cut - 1] != ':' && path[cut - 1] != '\\')
        MakeFolders(path.substr(0, cut));
    return ::CreateDirectoryA(path.c_str(), NULL) != 0 || IsFolder(path);
}

bool RemovePath(const std::string& path)
{
    DWORD dwAttributes = ::GetFileAttributesA(path.c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (dwAttributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesA(path.c_str(), dwAttributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return ::DeleteFileA(path.c_str()) != 0;

    std::vector<std::string> entries = FolderEntries(path);
    for (size_t i = 0; i < entries.size(); ++i)
        RemovePath(path + "\\" + entries[i]);
    return ::RemoveDirectoryA(path.c_str()) != 0 ||
           ::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        std::string name = found.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (::FindNextFileA(hFind, &found));
    ::FindClose(hFind);
    std::sort(names.begin(), names.end());
    return names;
}

std::string UnixPathToWindows(const std::string& unixPath)
{
    std::string path = "\\\\?\\unix" + unixPath;
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == '/')
            path[i] = '\\';
    return path;
}

std::string GetEnv(const char* pszName)
{
    char szValue[4096];
    DWORD cch = ::GetEnvironmentVariableA(pszName, szValue, sizeof(szValue));
    if (cch == 0 || cch >= sizeof(szValue))
        return std::string();
    return std::string(szValue, cch);
}

}  // namespace harness
