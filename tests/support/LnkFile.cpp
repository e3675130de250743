/*
 * Parses a shell link held in memory from front to back and stops at the first structure that does
 * not fit. ParseLnkFile moves one offset through header, ID list, link info, strings and extra
 * data blocks; bits in dwLinkFlags say which of the middle parts exist, and each part starts where
 * the one before it ended, so the order of the steps is fixed. CReader supplies the bytes, and its
 * number reads rely on a bounds check made before them. Offsets inside the link info count from
 * its own start, which is why ParseLinkInfo gets that position and hands back a size.
 */
#include "tests/support/LnkFile.h"

#include <string.h>

namespace harness {

namespace {

const size_t kHeaderSize = 0x4C;
// {00021401-0000-0000-C000-000000000046} as stored.
const unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Bounds-checked little-endian reads over the file's bytes.
class CReader
{
public:
    explicit CReader(const std::string& bytes) : m_bytes(bytes) {}

    size_t Size() const { return m_bytes.size(); }
    // Subtracts instead of adding offset and count, since a sum with a huge count from the file
    // could wrap and pass. With 100 bytes and offset 76, a count of 24 fits and 25 does not.
    bool Has(size_t offset, size_t count) const
    {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }
    // Low byte first: the bytes 4C 00 give 0x004C. Neither this nor U32 checks the range, so call
    // Has first or know that the bytes lie in a range already checked.
    DWORD U16(size_t offset) const { return (DWORD)Byte(offset) | ((DWORD)Byte(offset + 1) << 8); }
    DWORD U32(size_t offset) const { return U16(offset) | (U16(offset + 2) << 16); }
    const char* At(size_t offset) const { return m_bytes.data() + offset; }

    // A NUL-terminated narrow string starting at offset that ends before limit.
    bool TerminatedString(size_t offset, size_t limit, std::string* pText) const
    {
        // A start at or past limit fails without reading a byte, and *pText is written only once a
        // NUL is found.
        for (size_t i = offset; i < limit && i < m_bytes.size(); ++i)
            if (m_bytes[i] == '\0')
            {
                pText->assign(m_bytes.data() + offset, i - offset);
                return true;
            }
        return false;
    }

private:
    // The cast matters where char is signed: 0xC0 would otherwise widen to 0xFFFFFFC0 and spoil
    // the higher bytes of the number.
    unsigned char Byte(size_t offset) const { return (unsigned char)m_bytes[offset]; }
    // A reference, not a copy: the string given to the constructor must outlive the reader.
    const std::string& m_bytes;
};

// Returns false so that a check can record its reason and leave in one return statement.
bool Fail(std::string* pError, const std::string& reason)
{
    *pError = reason;
    return false;
}

std::string WideToAnsi(const WCHAR* pszWide, int cchWide)
{
    if (cchWide == 0)
        return std::string();
    // The first call only measures. As the length is given explicitly, no terminating NUL is
    // counted or written.
    int cb = ::WideCharToMultiByte(CP_ACP, 0, pszWide, cchWide, NULL, 0, NULL, NULL);
    std::string text(cb > 0 ? cb : 0, '\0');
    if (cb > 0)
        ::WideCharToMultiByte(CP_ACP, 0, pszWide, cchWide, &text[0], cb, NULL, NULL);
    return text;
}

// One StringData entry: a count of characters, then the characters.
bool ReadStringData(const CReader& reader, bool bUnicode, size_t* pOffset, std::string* pText)
{
    if (!reader.Has(*pOffset, 2))
        return false;
    size_t cch = reader.U16(*pOffset);
    // The stored count is in characters, not bytes: 11 characters take 22 bytes as UTF-16, and the
    // offset then moves by 24 with the count field. It moves only on success.
    size_t cb = bUnicode ? cch * 2 : cch;
    if (!reader.Has(*pOffset + 2, cb))
        return false;
    if (bUnicode)
    {
        // The extra element keeps &wide[0] valid for an empty string. The characters are copied
        // because they may start at an odd address in the file's bytes.
        std::vector<WCHAR> wide(cch + 1, 0);
        if (cch > 0)
            memcpy(&wide[0], reader.At(*pOffset + 2), cb);
        *pText = WideToAnsi(&wide[0], (int)cch);
    }
    else
    {
        pText->assign(reader.At(*pOffset + 2), cb);
    }
    // Wine's link object counts a terminating NUL into the string; the string ends before it.
    if (!pText->empty() && (*pText)[pText->size() - 1] == '\0')
        pText->erase(pText->size() - 1);
    *pOffset += 2 + cb;
    return true;
}

bool ParseLinkInfo(const CReader& reader, size_t start, CLnkFile* pLnk, size_t* pSize,
                   std::string* pError)
{
    if (!reader.Has(start, 28))
        return Fail(pError, "link info header runs past the end");
    size_t size = reader.U32(start);
    size_t headerSize = reader.U32(start + 4);
    // Once the whole link info is known to lie inside the file, the checks below need to compare
    // only with size or end.
    if (size < 28 || !reader.Has(start, size))
        return Fail(pError, "link info size is out of bounds");
    if (headerSize != 0x1C && headerSize < 0x24)
        return Fail(pError, "link info header size is neither 0x1C nor at least 0x24");
    if (headerSize > size)
        return Fail(pError, "link info header is larger than the link info");
    pLnk->dwLinkInfoFlags = reader.U32(start + 8);
    size_t volumeIdOffset = reader.U32(start + 12);
    size_t localBasePathOffset = reader.U32(start + 16);
    size_t commonPathSuffixOffset = reader.U32(start + 24);
    size_t end = start + size;

    // Without this bit the volume ID and base path offsets are not looked at, and strLocalBasePath
    // stays empty.
    if (pLnk->dwLinkInfoFlags & kLinkInfoVolumeIdAndLocalBasePath)
    {
        if (volumeIdOffset < headerSize || volumeIdOffset + 16 > size)
            return Fail(pError, "volume ID is out of bounds");
        size_t volumeIdSize = reader.U32(start + volumeIdOffset);
        if (volumeIdSize <= 0x10 || volumeIdOffset + volumeIdSize > size)
            return Fail(pError, "volume ID size is out of bounds");
        if (localBasePathOffset < headerSize ||
            !reader.TerminatedString(start + localBasePathOffset, end, &pLnk->strLocalBasePath))
            return Fail(pError, "local base path is not a terminated string inside the link info");
    }
    // Required with or without a local base path; an empty suffix still needs its NUL byte.
    if (commonPathSuffixOffset < headerSize ||
        !reader.TerminatedString(start + commonPathSuffixOffset, end, &pLnk->strCommonPathSuffix))
        return Fail(pError, "common path suffix is not a terminated string inside the link info");
    *pSize = size;
    return true;
}

}  // namespace

// *pLnk is cleared first, so nothing carries over from an earlier file. After a false return it
// holds the fields read up to the failure; use it only after true.
bool ParseLnkFile(const std::string& bytes, CLnkFile* pLnk, std::string* pError)
{
    CReader reader(bytes);
    *pLnk = CLnkFile();
    pLnk->nIdListItems = 0;
    pLnk->dwLinkInfoFlags = 0;

    if (!reader.Has(0, kHeaderSize))
        return Fail(pError, "shorter than the 76-byte header");
    if (reader.U32(0) != kHeaderSize)
        return Fail(pError, "header size is not 0x4C");
    if (memcmp(reader.At(4), kLinkClsid, sizeof(kLinkClsid)) != 0)
        return Fail(pError, "header does not carry the shell link class ID");
    pLnk->dwLinkFlags = reader.U32(20);
    pLnk->dwFileAttributes = reader.U32(24);
    pLnk->dwFileSize = reader.U32(52);
    // Stored as 32 unsigned bits; the cast brings back a negative index, 0xFFFFFFFF as -1.
    pLnk->nIconIndex = (int)reader.U32(56);
    pLnk->dwShowCommand = reader.U32(60);
    pLnk->wHotKey = (WORD)reader.U16(64);
    if (reader.U16(66) != 0 || reader.U32(68) != 0 || reader.U32(72) != 0)
        return Fail(pError, "reserved header fields are not zero");
    size_t offset = kHeaderSize;

    if (pLnk->dwLinkFlags & kLnkHasLinkTargetIdList)
    {
        if (!reader.Has(offset, 2))
            return Fail(pError, "ID list size runs past the end");
        size_t idListSize = reader.U16(offset);
        offset += 2;
        if (!reader.Has(offset, idListSize) || idListSize < 2)
            return Fail(pError, "ID list runs past the end");
        size_t end = offset + idListSize;
        size_t item = offset;
        // Ends at an item of size zero that must be the list's last two bytes. In a list of 22
        // bytes, an item of 20 leads to the terminal ID at 20, and 20 + 2 meets the end.
        for (;;)
        {
            if (item + 2 > end)
                return Fail(pError, "ID list has no terminal ID");
            size_t itemSize = reader.U16(item);
            if (itemSize == 0)
            {
                if (item + 2 != end)
                    return Fail(pError, "ID list has bytes after its terminal ID");
                break;
            }
            // An item's size includes its own two-byte size field, so 1 is malformed, and each
            // accepted item moves the loop forward.
            if (itemSize < 2 || item + itemSize > end)
                return Fail(pError, "an item ID runs past the ID list");
            ++pLnk->nIdListItems;
            item += itemSize;
        }
        offset = end;
    }

    if (pLnk->dwLinkFlags & kLnkHasLinkInfo)
    {
        size_t linkInfoSize = 0;
        if (!ParseLinkInfo(reader, offset, pLnk, &linkInfoSize, pError))
            return false;
        offset += linkInfoSize;
    }

    bool bUnicode = (pLnk->dwLinkFlags & kLnkIsUnicode) != 0;
    // The rows stand in the order in which the strings follow each other in the file. An absent
    // string takes no bytes, so changing the order would read one string into another's field.
    struct
    {
        DWORD dwFlag;
        std::string* pText;
        const char* pszName;
    } strings[] = {
        {kLnkHasName, &pLnk->strName, "name"},
        {kLnkHasRelativePath, &pLnk->strRelativePath, "relative path"},
        {kLnkHasWorkingDir, &pLnk->strWorkingDir, "working directory"},
        {kLnkHasArguments, &pLnk->strArguments, "arguments"},
        {kLnkHasIconLocation, &pLnk->strIconLocation, "icon location"},
    };
    for (size_t i = 0; i < sizeof(strings) / sizeof(strings[0]); ++i)
        if ((pLnk->dwLinkFlags & strings[i].dwFlag) &&
            !ReadStringData(reader, bUnicode, &offset, strings[i].pText))
            return Fail(pError, std::string(strings[i].pszName) + " runs past the end");

    for (;;)
    {
        if (!reader.Has(offset, 4))
            return Fail(pError, "extra data has no terminal block");
        size_t blockSize = reader.U32(offset);
        if (blockSize < 4)
        {
            offset += 4;
            break;
        }
        // A block's size covers its size field and its signature, 8 bytes together. Sizes 4 to 7
        // are therefore malformed, while anything below 4 has already ended the loop as the
        // terminal block.
        if (blockSize < 8 || !reader.Has(offset, blockSize))
            return Fail(pError, "an extra data block runs past the end");
        pLnk->extraBlockSignatures.push_back(reader.U32(offset + 4));
        offset += blockSize;
    }
    if (offset != reader.Size())
        return Fail(pError, "bytes follow the terminal extra data block");
    return true;
}

}  // namespace harness
