// The settings store and the desktop folder lookup, against the sandboxed prefix's registry.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "engine/Settings.h"
#include "tests/support/KoreanPaths.h"
#include "tests/support/Registry.h"

using namespace harness;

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
    void SetUp() override { ASSERT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kTestKey)); }
    void TearDown() override { EXPECT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kTestKey)); }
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
        EXPECT_EQ(WriteSetting(HKEY_CURRENT_USER, kTestKey, "Value", text.c_str()), 1);

        CRegValue stored = ReadRegValue(HKEY_CURRENT_USER, kTestKey, "Value");
        ASSERT_TRUE(stored.bExists);
        EXPECT_EQ(stored.dwType, (DWORD)REG_SZ);
        EXPECT_EQ(stored.strData, StoredText(text));

        GuardedRead read = ReadGuarded(HKEY_CURRENT_USER, kTestKey, "Value", "dflt", MAX_PATH);
        EXPECT_EQ(read.nResult, 1);
        EXPECT_EQ(read.text, text);
        EXPECT_TRUE(read.bGuardIntact);
    }
}

TEST_F(SettingsStoreTest, WriteReplacesTheValue)
{
    EXPECT_EQ(WriteSetting(HKEY_CURRENT_USER, kTestKey, "Value", "first value"), 1);
    EXPECT_EQ(WriteSetting(HKEY_CURRENT_USER, kTestKey, "Value", "2nd"), 1);
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kTestKey, "Value").strData, StoredText("2nd"));
    EXPECT_EQ(RegValueCount(HKEY_CURRENT_USER, kTestKey), 1u);
}

TEST_F(SettingsStoreTest, ReadOfMissingKeyCreatesItEmptyAndGivesDefault)
{
    ASSERT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kTestKey));
    GuardedRead read = ReadGuarded(HKEY_CURRENT_USER, kTestKey, "FilePath", "C:\\KAVRINTO",
                                   MAX_PATH);
    EXPECT_EQ(read.nResult, 0);
    EXPECT_EQ(read.text, "C:\\KAVRINTO");
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, kTestKey));
    EXPECT_EQ(RegValueCount(HKEY_CURRENT_USER, kTestKey), 0u);
}

TEST_F(SettingsStoreTest, UnopenableKeyGivesDefaultAndWriteFails)
{
    // A root handle that names no key: the key cannot be opened or created.
    HKEY hBogusRoot = (HKEY)(ULONG_PTR)0x7654321;
    GuardedRead read = ReadGuarded(hBogusRoot, kTestKey, "FilePath", "dflt", MAX_PATH);
    EXPECT_EQ(read.nResult, 0);
    EXPECT_EQ(read.text, "dflt");
    read = ReadGuarded(hBogusRoot, kTestKey, "FilePath", std::string(MAX_PATH, 'd'), MAX_PATH);
    EXPECT_EQ(read.nResult, 0);
    EXPECT_TRUE(read.bTerminated);
    EXPECT_EQ(read.text, "");
    EXPECT_TRUE(read.bGuardIntact);
    EXPECT_EQ(WriteSetting(hBogusRoot, kTestKey, "FilePath", "C:\\KAVRINTO"), 0);
}

// Stored data of every shape: the buffer always ends up a terminated string within its size, the
// value's text when it fits with a terminator and the default otherwise.
TEST_F(SettingsStoreTest, ReadTakesStoredBytesAsTextWithinTheBuffer)
{
    struct ReadCase
    {
        const char* pszName;
        DWORD dwType;
        std::string data;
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
        { "259 characters fit", REG_SZ, StoredText(x259), MAX_PATH, 1, x259 },
        { "260 characters are too long", REG_SZ, StoredText(x260), MAX_PATH, 0, "dflt" },
        { "258 bytes of Korean fit", REG_SZ, StoredText(k258), MAX_PATH, 1, k258 },
        { "259 bytes of Korean fit", REG_SZ, StoredText(k259), MAX_PATH, 1, k259 },
        { "260 bytes of Korean are too long", REG_SZ, StoredText(k260), MAX_PATH, 0, "dflt" },
        { "261 bytes of Korean are too long", REG_SZ, StoredText(k261), MAX_PATH, 0, "dflt" },
        { "REG_SZ without terminator", REG_SZ, std::string("C:\\NoEnd"), MAX_PATH, 1,
          "C:\\NoEnd" },
        { "REG_SZ without terminator, 259 bytes", REG_SZ, std::string(x259), MAX_PATH, 1,
          x259 },
        { "REG_SZ without terminator filling the buffer", REG_SZ, std::string(x260), MAX_PATH,
          0, "dflt" },
        { "REG_BINARY without terminator", REG_BINARY, std::string("xyz"), MAX_PATH, 1,
          "xyz" },
        { "REG_BINARY filling the buffer", REG_BINARY, std::string(x260), MAX_PATH, 0,
          "dflt" },
        { "REG_BINARY one byte short of the buffer", REG_BINARY, std::string(x259), MAX_PATH,
          1, x259 },
        { "REG_BINARY empty", REG_BINARY, std::string(), MAX_PATH, 1, "" },
        { "REG_DWORD", REG_DWORD, std::string("ABCD"), MAX_PATH, 1, "ABCD" },
        { "REG_MULTI_SZ", REG_MULTI_SZ, StoredText(std::string("a\0b\0", 4)), MAX_PATH, 1,
          "a" },
        { "small buffer, 7 bytes fit", REG_BINARY, std::string("qqqqqqq"), 8, 1, "qqqqqqq" },
        { "small buffer, 8 bytes fill it", REG_BINARY, std::string("qqqqqqqq"), 8, 0, "dflt" },
        { "small buffer, 8 characters too long", REG_SZ, StoredText("qqqqqqqq"), 8, 0,
          "dflt" },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const ReadCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, kTestKey, "Value", c.dwType, c.data));
        GuardedRead read = ReadGuarded(HKEY_CURRENT_USER, kTestKey, "Value", "dflt", c.cbBuffer);
        EXPECT_EQ(read.nResult, c.nResult);
        EXPECT_TRUE(read.bTerminated);
        EXPECT_EQ(read.text, c.text);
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
                ASSERT_EQ(WriteSetting(HKEY_CURRENT_USER, kTestKey, "Value",
                                       std::string(300, 'v').c_str()), 1);
            }
            else
            {
                ASSERT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, kTestKey, "Value"));
            }
            GuardedRead read =
                ReadGuarded(HKEY_CURRENT_USER, kTestKey, "Value", defaultValue, c.cbBuffer);
            EXPECT_EQ(read.nResult, 0);
            EXPECT_TRUE(read.bTerminated);
            EXPECT_EQ(read.text, c.bFits ? defaultValue : std::string());
            EXPECT_TRUE(read.bGuardIntact);
        }
    }
}

// The real settings key: created by whichever access comes first, in that access's letter case,
// and one key for both forms of its name.
// The last component of kSettingsKey as the registry stores it; empty when the key is missing.
std::string StoredSettingsKeyName()
{
    std::string key = kSettingsKey;
    size_t nSlash = key.rfind('\\');
    return StoredKeyName(HKEY_CURRENT_USER, key.substr(0, nSlash), key.substr(nSlash + 1));
}

class SettingsKeyTest : public ::testing::Test
{
protected:
    SettingsKeyTest() : m_saved(HKEY_CURRENT_USER, kSettingsKey) {}
    void SetUp() override
    {
        ASSERT_TRUE(m_saved.IsSaved());
        ASSERT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKey));
    }
    CRegistryKeySnapshot m_saved;
};

TEST_F(SettingsKeyTest, ReadCreatesKeyInItsOwnLetterCase)
{
    char szBuffer[MAX_PATH];
    EXPECT_EQ(ReadSettingWithDefault(HKEY_CURRENT_USER, kSettingsKey, kFilePathValue,
                                     "C:\\KAVRINTO", szBuffer, sizeof(szBuffer)), 0);
    EXPECT_STREQ(szBuffer, "C:\\KAVRINTO");
    EXPECT_EQ(StoredSettingsKeyName(), "KAVRINTO");
    EXPECT_EQ(RegValueCount(HKEY_CURRENT_USER, kSettingsKey), 0u);

    // The welcome page's form of the name reaches the same key and keeps its case.
    EXPECT_EQ(WriteSetting(HKEY_CURRENT_USER, kSettingsKeyAsBrowsed, kFilePathValue,
                           "D:\\KAVRINTO"), 1);
    EXPECT_EQ(StoredSettingsKeyName(), "KAVRINTO");
    EXPECT_EQ(ReadSettingWithDefault(HKEY_CURRENT_USER, kSettingsKey, kFilePathValue,
                                     "C:\\KAVRINTO", szBuffer, sizeof(szBuffer)), 1);
    EXPECT_STREQ(szBuffer, "D:\\KAVRINTO");
}

TEST_F(SettingsKeyTest, WelcomePageWriteFirstNamesKeyInItsLetterCase)
{
    EXPECT_EQ(WriteSetting(HKEY_CURRENT_USER, kSettingsKeyAsBrowsed, kFilePathValue, ""), 1);
    EXPECT_EQ(StoredSettingsKeyName(), "Kavrinto");
    EXPECT_EQ(WriteSetting(HKEY_CURRENT_USER, kSettingsKey, kModeValue, "1"), 1);
    EXPECT_EQ(StoredSettingsKeyName(), "Kavrinto");
    EXPECT_EQ(RegValueCount(HKEY_CURRENT_USER, kSettingsKey), 2u);
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kSettingsKey, kFilePathValue).strData,
              StoredText(""));
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kSettingsKey, kModeValue).strData, StoredText("1"));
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
            EXPECT_EQ((BYTE)szOut[i], kGuardByte);
        pResult->assign(szOut, pszEnd != NULL ? pszEnd - szOut : 0);
        return bFound;
    }
    CRegistryKeySnapshot m_saved;
};

TEST_F(DesktopFolderTest, PresentKeyGivesDesktopWithOneBackslash)
{
    CRegValue desktop = ReadRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop");
    ASSERT_TRUE(desktop.bExists);
    std::string folder(desktop.strData.c_str());
    ASSERT_FALSE(folder.empty());
    ASSERT_NE(folder[folder.size() - 1], '\\');

    std::string result;
    EXPECT_TRUE(LookUp(&result));
    EXPECT_EQ(result, folder + "\\");
}

TEST_F(DesktopFolderTest, MissingKeyOrValueGivesNoFolder)
{
    std::string result;
    ASSERT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop"));
    EXPECT_FALSE(LookUp(&result));
    EXPECT_EQ(result, "");

    ASSERT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kShellFoldersKey));
    EXPECT_FALSE(LookUp(&result));
    EXPECT_EQ(result, "");
    // Only opened, never created.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kShellFoldersKey));
}

// The folder must leave room for the backslash, "KAVRINTO.LNK" and the terminator.
TEST_F(DesktopFolderTest, FolderMustLeaveRoomForShortcutName)
{
    struct DesktopCase
    {
        const char* pszName;
        DWORD dwType;
        std::string data;
        bool bFound;
        std::string result;
    };
    const std::string folder246 = "C:\\" + std::string(243, 'f');
    const std::string folder247 = "C:\\" + std::string(244, 'f');
    const DesktopCase cases[] = {
        { "246 characters", REG_SZ, StoredText(folder246), TRUE, folder246 + "\\" },
        { "247 characters", REG_SZ, StoredText(folder247), FALSE, "" },
        { "259 characters", REG_SZ, StoredText(std::string(259, 'f')), FALSE, "" },
        { "300 characters", REG_SZ, StoredText(std::string(300, 'f')), FALSE, "" },
        { "empty", REG_SZ, StoredText(""), FALSE, "" },
        { "unterminated, short", REG_BINARY, std::string("C:\\Desk"), TRUE, "C:\\Desk\\" },
        { "unterminated, filling 260 bytes", REG_BINARY, std::string(std::string(260, 'f')),
          FALSE, "" },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const DesktopCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(WriteRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop", c.dwType,
                                  c.data));
        std::string result;
        EXPECT_EQ(LookUp(&result), c.bFound);
        EXPECT_EQ(result, c.result);
    }
}

}  // namespace
