#include "tests/support/KoreanPaths.h"

namespace harness {

const char kKoreanGa[] = "\xb0\xa1";

// 80 characters are 240 bytes in UTF-8, within the host's 255 bytes for one name.
static const int kCharactersPerFolder = 80;

std::string KoreanPathOfBytes(const std::string& root, size_t nBytes)
{
    std::string path = root;
    int nInFolder = 0;
    while (path.size() + 1 < nBytes)
    {
        if (nInFolder == kCharactersPerFolder && path.size() + 2 < nBytes)
        {
            path += '\\';
            nInFolder = 0;
        }
        path += kKoreanGa;
        ++nInFolder;
    }
    if (path.size() < nBytes)
        path += 'x';
    return path;
}

}  // namespace harness
