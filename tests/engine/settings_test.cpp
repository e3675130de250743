// The settings store and the desktop folder lookup, against the sandboxed prefix's registry.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Settings.h"
#include "tests/support/KoreanPaths.h"

namespace {

const char kTestKey[] = "Software\\KavrintoEngineTest";
const char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const BYTE kGuardByte = 0xA5;
const size_t kGuardSize = 32;

// What ReadSettingWithDefault left in a buffer of cbBuffer bytes that is followed by guard bytes
// and starts out full of 'Z', so that a missing terminator shows.
struct GuardedRead
{
    int nResult;
    bool bTerminated;
    std::string text;
    bool bGuardIntact;
};

GuardedRead ReadGuarded(HKEY hRoot, const char* pszSubKey, const char* pszValueName,
                        const std::string& defaultValue, DWORD cbBuffer)
{
    std::vector<char> memory(cbBuffer + kGuardSize, (char)kGuardByte);
    memset(&memory[0], 'Z', cbBuffer);
    GuardedRead read;
    read.nResult = ReadSettingWithDefault(hRoot, pszSubKey, pszValueName, defaultValue.c_str(),
                                          &memory[0], cbBuffer);
    const char* pszEnd = (const char*)memchr(&memory[0], '\0', cbBuffer);
    read.bTerminated = pszEnd != NULL;
    if (pszEnd != NULL)
        read.text.assign(&memory[0], pszEnd - &memory[0]);
    read.bGuardIntact = true;
    for (size_t i = cbBuffer; i < memory.size(); ++i)
        read.bGuardIntact = read.bGuardIntact && (BYTE)memory[i] == kGuardByte;
    return read;
}

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(DeleteKeyTree(HKEY_CURRENT_USER, kTestKey)); }
    void TearDown() override { EXPECT_TRUE(DeleteKeyTree(HKEY_CURRENT_USER, kTestKey)); }
};

TEST_F(SettingsStoreTest, WriteStoresRegSzWithTerminatorAndReadsBack)
{
    const std::string texts[] = {
        "",
        "C:\\KAVRINTO",
        "C:\\Tools\\",
        std::string(259, 'x'),
        "C:\\\xC7\xC1\xB7\xCE\xB1\xD7\xB7\xA5",  // "C:\프로그램" in code page 949
    };
    for (size_t i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i)
    {
        const std::string& text = texts[i];
        SCOPED_TRACE("text of " + std::to_string(text.size()) + " bytes: " + text.substr(0, 20));
        EXPECT_EQ(1, WriteSetting(HKEY_CURRENT_USER, kTestKey, "Value", text.c_str()));

        RegistryValue stored = ReadRawValue(HKEY_CURRENT_USER, kTestKey, "Value");
        ASSERT_TRUE(stored.bExists);
        EXPECT_EQ((DWORD)REG_SZ, stored.dwType);
        EXPECT_EQ(BytesOf(text, true), stored.data);

        GuardedRead read = ReadGuarded(HKEY_CURRENT_USER, kTestKey, "Value", "dflt", MAX_PATH);
        EXPECT_EQ(1, read.nResult);
        EXPECT_EQ(text, read.text);
        EXPECT_TRUE(read.bGuardIntact);
    }
}

TEST_F(SettingsStoreTest, WriteReplacesTheValue)
{
    EXPECT_EQ(1, WriteSetting(HKEY_CURRENT_USER, kTestKey, "Value", "first value"));
    EXPECT_EQ(1, WriteSetting(HKEY_CURRENT_USER, kTestKey, "Value", "2nd"));
    EXPECT_EQ(BytesOf("2nd", true), ReadRawValue(HKEY_CURRENT_USER, kTestKey, "Value").data);
    EXPECT_EQ(1u, ValueCount(HKEY_CURRENT_USER, kTestKey));
}

TEST_F(SettingsStoreTest, ReadOfMissingKeyCreatesItEmptyAndGivesDefault)
{
    ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, kTestKey));
    GuardedRead read = ReadGuarded(HKEY_CURRENT_USER, kTestKey, "FilePath", "C:\\KAVRINTO",
                                   MAX_PATH);
    EXPECT_EQ(0, read.nResult);
    EXPECT_EQ("C:\\KAVRINTO", read.text);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kTestKey));
    EXPECT_EQ(0u, ValueCount(HKEY_CURRENT_USER, kTestKey));
}

TEST_F(SettingsStoreTest, UnopenableKeyGivesDefaultAndWriteFails)
{
    // A root handle that names no key: the key cannot be opened or created.
    HKEY hBogusRoot = (HKEY)(ULONG_PTR)0x7654321;
    GuardedRead read = ReadGuarded(hBogusRoot, kTestKey, "FilePath", "dflt", MAX_PATH);
    EXPECT_EQ(0, read.nResult);
    EXPECT_EQ("dflt", read.text);
    read = ReadGuarded(hBogusRoot, kTestKey, "FilePath", std::string(MAX_PATH, 'd'), MAX_PATH);
    EXPECT_EQ(0, read.nResult);
    EXPECT_TRUE(read.bTerminated);
    EXPECT_EQ("", read.text);
    EXPECT_TRUE(read.bGuardIntact);
    EXPECT_EQ(0, WriteSetting(hBogusRoot, kTestKey, "FilePath", "C:\\KAVRINTO"));
}

// Stored data of every shape: the buffer always ends up a terminated string within its size, the
// value's text when it fits with a terminator and the default otherwise.
TEST_F(SettingsStoreTest, ReadTakesStoredBytesAsTextWithinTheBuffer)
{
    struct ReadCase
    {
        const char* pszName;
        DWORD dwType;
        Bytes data;
        DWORD cbBuffer;
        int nResult;
        std::string text;
    };
    const std::string x259(259, 'x'), x260(260, 'x');
    // Korean text: the buffer's size counts bytes of code page 949, two for each character.
    const std::string k258 = harness::KoreanPathOfBytes("C:\\", 258);
    const std::string k259 = harness::KoreanPathOfBytes("C:\\", 259);
    const std::string k260 = harness::KoreanPathOfBytes("C:\\", 260);
    const std::string k261 = harness::KoreanPathOfBytes("C:\\", 261);
    const ReadCase cases[] = {
        { "259 characters fit", REG_SZ, BytesOf(x259, true), MAX_PATH, 1, x259 },
        { "260 characters are too long", REG_SZ, BytesOf(x260, true), MAX_PATH, 0, "dflt" },
        { "258 bytes of Korean fit", REG_SZ, BytesOf(k258, true), MAX_PATH, 1, k258 },
        { "259 bytes of Korean fit", REG_SZ, BytesOf(k259, true), MAX_PATH, 1, k259 },
        { "260 bytes of Korean are too long", REG_SZ, BytesOf(k260, true), MAX_PATH, 0, "dflt" },
        { "261 bytes of Korean are too long", REG_SZ, BytesOf(k261, true), MAX_PATH, 0, "dflt" },
        { "REG_SZ without terminator", REG_SZ, BytesOf("C:\\NoEnd", false), MAX_PATH, 1,
          "C:\\NoEnd" },
        { "REG_SZ without terminator, 259 bytes", REG_SZ, BytesOf(x259, false), MAX_PATH, 1,
          x259 },
        { "REG_SZ without terminator filling the buffer", REG_SZ, BytesOf(x260, false), MAX_PATH,
          0, "dflt" },
        { "REG_BINARY without terminator", REG_BINARY, BytesOf("xyz", false), MAX_PATH, 1,
          "xyz" },
        { "REG_BINARY filling the buffer", REG_BINARY, BytesOf(x260, false), MAX_PATH, 0,
          "dflt" },
        { "REG_BINARY one byte short of the buffer", REG_BINARY, BytesOf(x259, false), MAX_PATH,
          1, x259 },
        { "REG_BINARY empty", REG_BINARY, Bytes(), MAX_PATH, 1, "" },
        { "REG_DWORD", REG_DWORD, BytesOf("ABCD", false), MAX_PATH, 1, "ABCD" },
        { "REG_MULTI_SZ", REG_MULTI_SZ, BytesOf(std::string("a\0b\0", 4), true), MAX_PATH, 1,
          "a" },
        { "small buffer, 7 bytes fit", REG_BINARY, BytesOf("qqqqqqq", false), 8, 1, "qqqqqqq" },
        { "small buffer, 8 bytes fill it", REG_BINARY, BytesOf("qqqqqqqq", false), 8, 0, "dflt" },
        { "small buffer, 8 characters too long", REG_SZ, BytesOf("qqqqqqqq", true), 8, 0,
          "dflt" },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const ReadCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(WriteRawValue(HKEY_CURRENT_USER, kTestKey, "Value", c.dwType, c.data));
        GuardedRead read = ReadGuarded(HKEY_CURRENT_USER, kTestKey, "Value", "dflt", c.cbBuffer);
        EXPECT_EQ(c.nResult, read.nResult);
        EXPECT_TRUE(read.bTerminated);
        EXPECT_EQ(c.text, read.text);
        EXPECT_TRUE(read.bGuardIntact);
    }
}

// A default that does not fit with its terminator is refused: the empty string, never a cut text.
TEST_F(SettingsStoreTest, DefaultThatDoesNotFitLeavesEmptyString)
{
    struct DefaultCase
    {
        size_t nLength;
        DWORD cbBuffer;
        bool bFits;
    };
    const DefaultCase cases[] = {
        { 259, MAX_PATH, true }, { 260, MAX_PATH, false }, { 1000, MAX_PATH, false },
        { 7, 8, true },          { 8, 8, false },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const DefaultCase& c = cases[i];
        SCOPED_TRACE("default of " + std::to_string(c.nLength) + " characters, buffer of " +
                     std::to_string(c.cbBuffer));
        const std::string defaultValue(c.nLength, 'd');
        for (int bValueTooLong = 0; bValueTooLong < 2; ++bValueTooLong)
        {
            SCOPED_TRACE(bValueTooLong ? "value too long" : "value missing");
            if (bValueTooLong)
            {
                ASSERT_EQ(1, WriteSetting(HKEY_CURRENT_USER, kTestKey, "Value",
                                          std::string(300, 'v').c_str()));
            }
            else
            {
                ASSERT_TRUE(DeleteValue(HKEY_CURRENT_USER, kTestKey, "Value"));
            }
            GuardedRead read =
                ReadGuarded(HKEY_CURRENT_USER, kTestKey, "Value", defaultValue, c.cbBuffer);
            EXPECT_EQ(0, read.nResult);
            EXPECT_TRUE(read.bTerminated);
            EXPECT_EQ(c.bFits ? defaultValue : std::string(), read.text);
            EXPECT_TRUE(read.bGuardIntact);
        }
    }
}

// The real settings key: created by whichever access comes first, in that access's letter case,
// and one key for both forms of its name.
class SettingsKeyTest : public ::testing::Test
{
protected:
    SettingsKeyTest() : m_saved(HKEY_CURRENT_USER, kSettingsKey) {}
    void SetUp() override
    {
        ASSERT_TRUE(m_saved.IsSaved());
        ASSERT_TRUE(DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
    }
    CRegistryKeySnapshot m_saved;
};

TEST_F(SettingsKeyTest, ReadCreatesKeyInItsOwnLetterCase)
{
    char szBuffer[MAX_PATH];
    EXPECT_EQ(0, ReadSettingWithDefault(HKEY_CURRENT_USER, kSettingsKey, kFilePathValue,
                                        "C:\\KAVRINTO", szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ("C:\\KAVRINTO", szBuffer);
    EXPECT_EQ("KAVRINTO", StoredKeyName(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_EQ(0u, ValueCount(HKEY_CURRENT_USER, kSettingsKey));

    // The welcome page's form of the name reaches the same key and keeps its case.
    EXPECT_EQ(1, WriteSetting(HKEY_CURRENT_USER, kSettingsKeyAsBrowsed, kFilePathValue,
                              "D:\\KAVRINTO"));
    EXPECT_EQ("KAVRINTO", StoredKeyName(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_EQ(1, ReadSettingWithDefault(HKEY_CURRENT_USER, kSettingsKey, kFilePathValue,
                                        "C:\\KAVRINTO", szBuffer, sizeof(szBuffer)));
    EXPECT_STREQ("D:\\KAVRINTO", szBuffer);
}

TEST_F(SettingsKeyTest, WelcomePageWriteFirstNamesKeyInItsLetterCase)
{
    EXPECT_EQ(1, WriteSetting(HKEY_CURRENT_USER, kSettingsKeyAsBrowsed, kFilePathValue, ""));
    EXPECT_EQ("Kavrinto", StoredKeyName(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_EQ(1, WriteSetting(HKEY_CURRENT_USER, kSettingsKey, kModeValue, "1"));
    EXPECT_EQ("Kavrinto", StoredKeyName(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_EQ(2u, ValueCount(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_EQ(BytesOf("", true),
              ReadRawValue(HKEY_CURRENT_USER, kSettingsKey, kFilePathValue).data);
    EXPECT_EQ(BytesOf("1", true), ReadRawValue(HKEY_CURRENT_USER, kSettingsKey, kModeValue).data);
}

// The desktop folder lookup reads the shell's "Shell Folders" key; the whole key is saved and
// put back after each test.
class DesktopFolderTest : public ::testing::Test
{
protected:
    DesktopFolderTest() : m_saved(HKEY_CURRENT_USER, kShellFoldersKey) {}
    void SetUp() override { ASSERT_TRUE(m_saved.IsSaved()); }

    // GetDesktopFolder into a buffer that starts out full of 'Z'.
    BOOL LookUp(std::string* pResult)
    {
        char szOut[MAX_PATH + kGuardSize];
        memset(szOut, 'Z', MAX_PATH);
        memset(szOut + MAX_PATH, kGuardByte, kGuardSize);
        BOOL bFound = GetDesktopFolder(szOut);
        const char* pszEnd = (const char*)memchr(szOut, '\0', MAX_PATH);
        EXPECT_TRUE(pszEnd != NULL);
        for (size_t i = MAX_PATH; i < sizeof(szOut); ++i)
            EXPECT_EQ(kGuardByte, (BYTE)szOut[i]);
        pResult->assign(szOut, pszEnd != NULL ? pszEnd - szOut : 0);
        return bFound;
    }
    CRegistryKeySnapshot m_saved;
};

TEST_F(DesktopFolderTest, PresentKeyGivesDesktopWithOneBackslash)
{
    RegistryValue desktop = ReadRawValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop");
    ASSERT_TRUE(desktop.bExists);
    std::string folder((const char*)&desktop.data[0]);
    ASSERT_FALSE(folder.empty());
    ASSERT_NE('\\', folder[folder.size() - 1]);

    std::string result;
    EXPECT_TRUE(LookUp(&result));
    EXPECT_EQ(folder + "\\", result);
}

TEST_F(DesktopFolderTest, MissingKeyOrValueGivesNoFolder)
{
    std::string result;
    ASSERT_TRUE(DeleteValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop"));
    EXPECT_FALSE(LookUp(&result));
    EXPECT_EQ("", result);

    ASSERT_TRUE(DeleteKeyTree(HKEY_CURRENT_USER, kShellFoldersKey));
    EXPECT_FALSE(LookUp(&result));
    EXPECT_EQ("", result);
    // Only opened, never created.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kShellFoldersKey));
}

// The folder must leave room for the backslash, "KAVRINTO.LNK" and the terminator.
TEST_F(DesktopFolderTest, FolderMustLeaveRoomForShortcutName)
{
    struct DesktopCase
    {
        const char* pszName;
        DWORD dwType;
        Bytes data;
        bool bFound;
        std::string result;
    };
    const std::string folder246 = "C:\\" + std::string(243, 'f');
    const std::string folder247 = "C:\\" + std::string(244, 'f');
    const DesktopCase cases[] = {
        { "246 characters", REG_SZ, BytesOf(folder246, true), TRUE, folder246 + "\\" },
        { "247 characters", REG_SZ, BytesOf(folder247, true), FALSE, "" },
        { "259 characters", REG_SZ, BytesOf(std::string(259, 'f'), true), FALSE, "" },
        { "300 characters", REG_SZ, BytesOf(std::string(300, 'f'), true), FALSE, "" },
        { "empty", REG_SZ, BytesOf("", true), FALSE, "" },
        { "unterminated, short", REG_BINARY, BytesOf("C:\\Desk", false), TRUE, "C:\\Desk\\" },
        { "unterminated, filling 260 bytes", REG_BINARY, BytesOf(std::string(260, 'f'), false),
          FALSE, "" },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const DesktopCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(WriteRawValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop", c.dwType,
                                  c.data));
        std::string result;
        EXPECT_EQ(c.bFound, LookUp(&result));
        EXPECT_EQ(c.result, result);
    }
}

}  // namespace
