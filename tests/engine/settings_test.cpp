// The settings store and the desktop folder lookup, against the sandboxed prefix's registry.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "engine/Settings.h"
#include "tests/support/Registry.h"

using namespace harness;

namespace {

const char kTestKey[] = "Software\\KavrintoEngineTest";
const char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const BYTE kGuardByte = 0xA5;
const size_t kGuardSize = 32;

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kTestKey)); }
    void TearDown() override { EXPECT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, kTestKey)); }
};

TEST_F(SettingsStoreTest, WriteStoresRegSzWithTerminator)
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
    }
}

TEST_F(SettingsStoreTest, WriteReplacesTheValue)
{
    EXPECT_EQ(WriteSetting(HKEY_CURRENT_USER, kTestKey, "Value", "first value"), 1);
    EXPECT_EQ(WriteSetting(HKEY_CURRENT_USER, kTestKey, "Value", "2nd"), 1);
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kTestKey, "Value").strData, StoredText("2nd"));
    EXPECT_EQ(RegValueCount(HKEY_CURRENT_USER, kTestKey), 1u);
}

TEST_F(SettingsStoreTest, UnopenableKeyFailsWrite)
{
    // A root handle that names no key: the key cannot be opened or created.
    HKEY hBogusRoot = (HKEY)(ULONG_PTR)0x7654321;
    EXPECT_EQ(WriteSetting(hBogusRoot, kTestKey, "FilePath", "C:\\KAVRINTO"), 0);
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

TEST_F(SettingsKeyTest, EngineWriteFirstNamesKeyInItsLetterCase)
{
    EXPECT_EQ(WriteSetting(HKEY_CURRENT_USER, kSettingsKey, kModeValue, "0"), 1);
    EXPECT_EQ(StoredSettingsKeyName(), "KAVRINTO");
    EXPECT_EQ(RegValueCount(HKEY_CURRENT_USER, kSettingsKey), 1u);

    // The welcome page's form of the name reaches the same key and keeps its case.
    EXPECT_EQ(
        WriteSetting(HKEY_CURRENT_USER, kSettingsKeyForFilePath, kFilePathValue, "D:\\KAVRINTO"),
        1);
    EXPECT_EQ(StoredSettingsKeyName(), "KAVRINTO");
    EXPECT_EQ(RegValueCount(HKEY_CURRENT_USER, kSettingsKey), 2u);
    EXPECT_EQ(ReadRegValue(HKEY_CURRENT_USER, kSettingsKey, kFilePathValue).strData,
              StoredText("D:\\KAVRINTO"));
}

TEST_F(SettingsKeyTest, WelcomePageWriteFirstNamesKeyInItsLetterCase)
{
    EXPECT_EQ(WriteSetting(HKEY_CURRENT_USER, kSettingsKeyForFilePath, kFilePathValue, ""), 1);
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
        {"246 characters", REG_SZ, StoredText(folder246), TRUE, folder246 + "\\"},
        {"247 characters", REG_SZ, StoredText(folder247), FALSE, ""},
        {"259 characters", REG_SZ, StoredText(std::string(259, 'f')), FALSE, ""},
        {"300 characters", REG_SZ, StoredText(std::string(300, 'f')), FALSE, ""},
        {"empty", REG_SZ, StoredText(""), FALSE, ""},
        {"unterminated, short", REG_BINARY, std::string("C:\\Desk"), TRUE, "C:\\Desk\\"},
        {"unterminated, filling 260 bytes", REG_BINARY, std::string(std::string(260, 'f')), FALSE,
         ""},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const DesktopCase& c = cases[i];
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(
            WriteRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Desktop", c.dwType, c.data));
        std::string result;
        EXPECT_EQ(LookUp(&result), c.bFound);
        EXPECT_EQ(result, c.result);
    }
}

}  // namespace
