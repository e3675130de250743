// The 260-byte rule and the terminator probe, called directly: lengths at and around MAX_PATH,
// counted in bytes of code page 949, and buffers a call ended inside or did not.
#include <gtest/gtest.h>

#include <string>

#include "engine/PathLimits.h"
#include "tests/support/HarnessFiles.h"

namespace {

TEST(FitsMaxPath, CountsBytesAndLeavesRoomForTheTerminator)
{
    struct LengthCase
    {
        const char* pszName;
        std::string path;
        BOOL bFits;
    };
    const LengthCase cases[] = {
        {"empty", "", TRUE},
        {"258 bytes", "C:\\" + std::string(255, 'a'), TRUE},
        {"259 bytes: the terminator is the 260th", "C:\\" + std::string(256, 'a'), TRUE},
        {"260 bytes", "C:\\" + std::string(257, 'a'), FALSE},
        {"261 bytes", "C:\\" + std::string(258, 'a'), FALSE},
        {"1000 bytes", std::string(1000, 'a'), FALSE},
        // 129 Korean characters and "D:\" in 259 bytes, fewer UTF-16 units than that.
        {"Korean, 259 bytes", harness::KoreanPathOfBytes("D:\\", 259), TRUE},
        {"Korean, 260 bytes", harness::KoreanPathOfBytes("D:\\", 260), FALSE},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const LengthCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(FitsMaxPath(c.path.c_str()), c.bFits);
        EXPECT_EQ(FitsMaxPath(c.path.size()), c.bFits);
    }
}

TEST(TerminatorProbe, FindsATerminatorOnlyWithinTheBuffer)
{
    struct ProbeCase
    {
        const char* pszName;
        std::string written;  // what the "call" wrote over the probe, from the buffer's start
        size_t cbBuffer;      // the bytes that count
        int nLength;          // TerminatedLength
    };
    const ProbeCase cases[] = {
        {"nothing written", "", 16, -1},
        {"empty text", std::string(1, '\0'), 16, 0},
        {"text in the middle", std::string("abc") + '\0', 16, 3},
        {"terminator in the last byte", std::string(15, 'x') + '\0', 16, 15},
        {"buffer filled without a terminator", std::string(16, 'x'), 16, -1},
        {"terminator just behind the buffer", std::string(16, 'x') + '\0', 16, -1},
        {"Korean text", std::string("\xb0\xa1\xb3\xaa") + '\0', 16, 4},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const ProbeCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        char buffer[32];
        memset(buffer, 0, sizeof(buffer));
        FillTerminatorProbe(buffer, c.cbBuffer);
        for (size_t at = 0; at < c.cbBuffer; ++at)
            ASSERT_EQ((unsigned char)buffer[at], 0xffu) << "byte " << at << " of the probe";
        EXPECT_EQ(buffer[c.cbBuffer], '\0') << "the probe went past the buffer";
        memcpy(buffer, c.written.data(), c.written.size());
        EXPECT_EQ(TerminatedLength(buffer, c.cbBuffer), c.nLength);
    }
}

TEST(TerminatorProbe, HoldsTerminatedPathLooksAtMaxPathBytes)
{
    struct PathCase
    {
        const char* pszName;
        size_t nTerminatorAt;  // MAX_PATH and beyond: none within the buffer
        BOOL bHolds;
    };
    const PathCase cases[] = {
        {"empty", 0, TRUE},
        {"259 bytes", 259, TRUE},
        {"260 bytes, no terminator", MAX_PATH, FALSE},
        {"no terminator at all", MAX_PATH + 1, FALSE},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const PathCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        char buffer[MAX_PATH + 2];
        FillTerminatorProbe(buffer, sizeof(buffer));
        memset(buffer, 'p', c.nTerminatorAt < sizeof(buffer) ? c.nTerminatorAt : sizeof(buffer));
        if (c.nTerminatorAt < sizeof(buffer))
            buffer[c.nTerminatorAt] = '\0';
        EXPECT_EQ(HoldsTerminatedPath(buffer), c.bHolds);
    }
}

}  // namespace
