// Korean paths of an exact length in bytes, for the tests of the installer's length limits, which
// count bytes of code page 949: a Korean character takes two bytes there, one UTF-16 unit in the
// system, and three bytes in the host's UTF-8 file names (at most 255 bytes a component).
//
//   std::string folder = harness::KoreanPathOfBytes("D:\\", 259);
//   // "D:\\" + 80 × 가 + "\\" + 47 × 가 + "x": 259 bytes, 131 characters
//   ASSERT_TRUE(harness::MakeFolders(folder));
#pragma once

#include <string>

namespace harness {

// 가 (ga) in code page 949.
extern const char kKoreanGa[];  // "\xb0\xa1"

// root followed by folders of at most 80 × 가 each, separated by backslashes, and one "x" when
// the length is odd: exactly nBytes bytes, never ending in a backslash. root as it stands
// (for example "D:\\", or "C:\\KAVRINTO\\" to go on below a folder).
std::string KoreanPathOfBytes(const std::string& root, size_t nBytes);

}  // namespace harness
