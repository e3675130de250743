/*
 * Reads one .lnk file by two routes that share no code, so their results can be set side by side.
 * LoadLinkThroughShell hands the path to the shell's COM object and copies out what it reports.
 * ParseLinkFile checks the fixed header, then moves one offset through the optional sections,
 * whose presence the header's flags decide. Its lengths and fields come through CByteReader, which
 * remembers a failed read, so the parser runs straight on and asks once at the end whether the
 * data was whole.
 */
#include "ShellLinkFile.h"

#include <shlobj.h>
#include <string.h>

LinkThroughShell LoadLinkThroughShell(const std::string& linkPath)
{
    // These values stay when COM or either interface is unavailable: hrLoad is then E_FAIL
    // although no load was tried, and the numbers are -1, -1 and 0xFFFF.
    LinkThroughShell link = { E_FAIL, "", "", "", "", "", -1, -1, 0xFFFF };
    // S_FALSE, for a thread already initialised, counts as success and needs its own
    // CoUninitialize. A thread in a multithreaded apartment gets a failure here, which must not be
    // balanced, but the link object is still tried.
    HRESULT hrInit = CoInitialize(NULL);
    IShellLinkA* pLink = NULL;
    IPersistFile* pFile = NULL;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   (void**)&pLink)) &&
        SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile)))
    {
        WCHAR wszPath[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, wszPath, MAX_PATH);
        link.hrLoad = pFile->Load(wszPath, STGM_READ);
        if (SUCCEEDED(link.hrLoad))
        {
            char szText[MAX_PATH * 2];
            WIN32_FIND_DATAA found;
            // The buffer is emptied before each getter because their results are not checked: a
            // call that fails without writing then gives "" instead of the previous field's text.
            szText[0] = '\0';
            pLink->GetPath(szText, sizeof(szText), &found, SLGP_RAWPATH);
            link.path = szText;
            szText[0] = '\0';
            pLink->GetWorkingDirectory(szText, sizeof(szText));
            link.workingDirectory = szText;
            szText[0] = '\0';
            pLink->GetDescription(szText, sizeof(szText));
            link.description = szText;
            szText[0] = '\0';
            pLink->GetArguments(szText, sizeof(szText));
            link.arguments = szText;
            szText[0] = '\0';
            pLink->GetIconLocation(szText, sizeof(szText), &link.nIconIndex);
            link.iconLocation = szText;
            pLink->GetShowCmd(&link.nShowCommand);
            pLink->GetHotkey(&link.wHotKey);
        }
    }
    // Both interfaces are released before CoUninitialize, which may unload the library that
    // implements them. Either pointer can still be NULL after a failure above.
    if (pFile != NULL)
        pFile->Release();
    if (pLink != NULL)
        pLink->Release();
    if (SUCCEEDED(hrInit))
        CoUninitialize();
    return link;
}

namespace {

// Little-endian reads that fail instead of reading past the end.
class CByteReader
{
public:
    explicit CByteReader(const Bytes& data) : m_data(data), m_bOk(true) {}
    bool Ok() const { return m_bOk; }
    DWORD Read(size_t nOffset, size_t nSize)
    {
        // The last test catches a sum that wraps: with a 32-bit size_t, 0xFFFFFFFE + 4 gives 2,
        // which would pass the size test alone.
        if (!m_bOk || nOffset + nSize > m_data.size() || nOffset + nSize < nOffset)
        {
            m_bOk = false;
            return 0;
        }
        DWORD dwValue = 0;
        // The lowest byte comes first: 34 12 gives 0x34 | 0x12 << 8 = 0x1234. nSize must not
        // exceed 4, the width of a DWORD.
        for (size_t i = 0; i < nSize; ++i)
            dwValue |= (DWORD)m_data[nOffset + i] << (8 * i);
        return dwValue;
    }
    std::string AnsiStringAt(size_t nOffset)
    {
        std::string text;
        for (; nOffset < m_data.size() && m_data[nOffset] != 0; ++nOffset)
            text.push_back((char)m_data[nOffset]);
        // Reaching the end of the data without a zero byte is a failure, though the text gathered
        // so far is still returned.
        if (nOffset >= m_data.size())
            m_bOk = false;
        return text;
    }
    std::string WideToAnsi(size_t nOffset, size_t nChars)
    {
        if (!m_bOk || nOffset + nChars * 2 > m_data.size())
        {
            m_bOk = false;
            return std::string();
        }
        std::wstring wide;
        for (size_t i = 0; i < nChars; ++i)
            wide.push_back((wchar_t)Read(nOffset + 2 * i, 2));
        // WideCharToMultiByte rejects a length of zero, so an empty string is answered here.
        if (wide.empty())
            return std::string();
        char szText[MAX_PATH * 4];
        int nBytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)wide.size(), szText,
                                         sizeof(szText), NULL, NULL);
        return std::string(szText, nBytes > 0 ? nBytes : 0);
    }
    std::string AnsiBytes(size_t nOffset, size_t nBytes)
    {
        if (!m_bOk || nOffset + nBytes > m_data.size())
        {
            m_bOk = false;
            return std::string();
        }
        return std::string((const char*)&m_data[0] + nOffset, nBytes);
    }

private:
    const Bytes& m_data;
    bool m_bOk;
};

// {00021401-0000-0000-C000-000000000046} as stored in the header.
const BYTE kLinkClassId[16] = { 0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 };
const size_t kHeaderSize = 0x4C;

}  // namespace

ParsedLinkFile ParseLinkFile(const Bytes& file)
{
    ParsedLinkFile link = { false, 0, 0, 0, 0, "", "", "", "", "", "" };
    CByteReader reader(file);
    // The size test must come first: it guarantees that bytes 4 to 19, compared by memcmp, exist.
    // A file refused here returns with bValid false and the other fields at zero or empty.
    if (file.size() < kHeaderSize || reader.Read(0, 4) != kHeaderSize ||
        memcmp(&file[4], kLinkClassId, sizeof(kLinkClassId)) != 0)
        return link;
    link.dwLinkFlags = reader.Read(20, 4);
    link.nIconIndex = (int)reader.Read(56, 4);
    link.dwShowCommand = reader.Read(60, 4);
    link.wHotKey = (WORD)reader.Read(64, 2);

    size_t nOffset = kHeaderSize;
    // The list's size field does not count its own two bytes, hence the 2: a list of 20 bytes
    // moves the offset from 76 to 98.
    if (link.dwLinkFlags & kHasLinkTargetIdList)
        nOffset += 2 + reader.Read(nOffset, 2);
    if (link.dwLinkFlags & kHasLinkInfo)
    {
        DWORD cbLinkInfo = reader.Read(nOffset, 4);
        DWORD dwLinkInfoFlags = reader.Read(nOffset + 8, 4);
        // VolumeIDAndLocalBasePath: the target is on a local volume, its path given in full.
        if (dwLinkInfoFlags & 0x1)
            link.localBasePath = reader.AnsiStringAt(nOffset + reader.Read(nOffset + 16, 4));
        nOffset += cbLinkInfo;
    }
    // The strings carry no tag in the file; their order alone tells them apart. Both arrays must
    // keep this order and stay in step.
    const DWORD stringFlags[] = { kHasName, kHasRelativePath, kHasWorkingDir, kHasArguments,
                                  kHasIconLocation };
    std::string* strings[] = { &link.name, &link.relativePath, &link.workingDirectory,
                               &link.arguments, &link.iconLocation };
    for (size_t i = 0; i < sizeof(stringFlags) / sizeof(stringFlags[0]); ++i)
    {
        if (!(link.dwLinkFlags & stringFlags[i]))
            continue;
        // The count is in characters: 5 stands for 10 bytes in a Unicode link and for 5 in an ANSI
        // one. Skipping by the wrong width would misplace the strings that follow.
        DWORD nCount = reader.Read(nOffset, 2);
        nOffset += 2;
        if (link.dwLinkFlags & kIsUnicode)
        {
            *strings[i] = reader.WideToAnsi(nOffset, nCount);
            nOffset += 2 * nCount;
        }
        else
        {
            *strings[i] = reader.AnsiBytes(nOffset, nCount);
            nOffset += nCount;
        }
        // Wine counts the terminator in, the format's own writers do not: either reads the same.
        while (!strings[i]->empty() && (*strings[i])[strings[i]->size() - 1] == '\0')
            strings[i]->erase(strings[i]->size() - 1);
    }
    // A failed read anywhere above shows up here. Fields filled before or after it keep what they
    // got, so callers must look at bValid first.
    link.bValid = reader.Ok();
    return link;
}
