// The access page's "Identify && Next >>" with codes it refuses: the rejection box, "Next  >>"
// held disabled while it is open, the typed text kept, nothing stored or written; then the right
// code, typed with two characters too many, is accepted.
#include <ctype.h>

#include <vector>

#include "tests/support/ChainTest.h"

using namespace harness;
using namespace chain;

namespace {

const char kRejectionCaption[] = "Passwd Error";
const char kRejectionText[] = "Passwd is not correct.. Retry to enter the passwd";

struct CRefusal
{
    std::string name;
    std::string typed;
    std::string kept;  // what the field holds: at most four characters
};

// A text of the code's length that differs from it in its first character.
std::string WrongCode()
{
    std::string wrong = AccessCode();
    wrong[0] = wrong[0] == '0' ? '1' : '0';
    return wrong;
}

std::vector<CRefusal> Refusals()
{
    std::string code = AccessCode();
    std::string wrong = WrongCode();
    std::vector<CRefusal> refusals;
    refusals.push_back({"empty field", "", ""});
    refusals.push_back({"wrong code", wrong, wrong});
    refusals.push_back(
        {"first three characters of the code", code.substr(0, 3), code.substr(0, 3)});
    refusals.push_back({"six characters typed, the first four wrong", wrong + "99", wrong});
    refusals.push_back(
        {"another character first, the code cut short", "x" + code, "x" + code.substr(0, 3)});
    std::string otherCase = code;
    for (size_t i = 0; i < otherCase.size(); ++i)
        otherCase[i] = isupper((unsigned char)otherCase[i]) ? tolower((unsigned char)otherCase[i])
                                                            : toupper((unsigned char)otherCase[i]);
    if (otherCase != code)
        refusals.push_back({"the code in other letter case", otherCase, otherCase});
    return refusals;
}

// The rejection box: owned by the access page, its text and caption, OK alone, no icon.
void ExpectRejectionBox(HWND hBox, HWND hAccess)
{
    CMessageBoxView box = ReadMessageBox(hBox);
    EXPECT_EQ(box.hOwner, hAccess);
    EXPECT_EQ(box.caption, kRejectionCaption);
    EXPECT_EQ(box.texts, std::vector<std::string>(1, kRejectionText));
    EXPECT_EQ(box.buttons, std::vector<int>(1, IDOK)) << "the box offers more than OK";
    EXPECT_FALSE(box.bShowsIcon) << "the box shows an icon";
}

}  // namespace

class AccessCodeTest : public ChainTest
{
};

TEST_F(AccessCodeTest, RefusedCodesAskAgainThenTheRightCodeIsAccepted)
{
    HWND hAccess = ReachAccessPage();
    ASSERT_TRUE(hAccess != NULL);
    HWND hField = Control(hAccess, kAccessCodeField);
    EXPECT_EQ(WindowText(hField), "");
    EXPECT_TRUE(Style(hField) & ES_PASSWORD);

    std::vector<CRefusal> refusals = Refusals();
    for (size_t i = 0; i < refusals.size(); ++i)
    {
        const CRefusal& refusal = refusals[i];
        SCOPED_TRACE(refusal.name);
        ASSERT_TRUE(TypeCode(hAccess, refusal.typed));
        EXPECT_EQ(WindowText(hField), refusal.kept);

        ASSERT_TRUE(ClickButton(hAccess, kAccessIdentify));
        // Found as the one other window, so that its caption is checked, not assumed.
        HWND hBox = WaitForOtherVisibleWindow(m_installer.Id(), hAccess);
        ASSERT_TRUE(hBox != NULL) << "no rejection box";
        ExpectRejectionBox(hBox, hAccess);
        EXPECT_FALSE(IsControlEnabled(hAccess, kAccessNext)) << "\"Next  >>\" can be pressed";
        EXPECT_TRUE(IsControlEnabled(hAccess, kAccessIdentify));

        ASSERT_TRUE(ClickButton(hBox, IDOK));
        ASSERT_TRUE(WaitForWindowGone(m_installer.Id(), kRejectionCaption));
        EXPECT_TRUE(WaitUntil([&] { return IsControlEnabled(hAccess, kAccessNext); }))
            << "\"Next  >>\" stays disabled after the box closed";
        ASSERT_TRUE(WaitUntilResponsive(hAccess));
        EXPECT_TRUE(IsControlEnabled(hAccess, kAccessIdentify));
        EXPECT_TRUE(IsControlEnabled(hAccess, kAccessCodeField));
        EXPECT_EQ(WindowText(hField), refusal.kept);
        EXPECT_EQ(VisibleTopWindows(m_installer.Id()), std::vector<HWND>(1, hAccess));

        EXPECT_FALSE(ReadSetting(kModeValue).bExists) << "a refused code stored the mode";
        EXPECT_FALSE(PathExists(kDefaultProgramPath)) << "a refused code installed the program";
        EXPECT_FALSE(PathExists(DesktopShortcutPath())) << "a refused code made the shortcut";
    }

    // The field keeps four of the six characters typed: the code.
    ASSERT_TRUE(TypeCode(hAccess, AccessCode() + "12"));
    EXPECT_EQ(WindowText(hField), AccessCode());
    HWND hDone = Choose(hAccess, DeveloperRoute());
    ASSERT_TRUE(hDone != NULL);
    EXPECT_EQ(ReadSetting(kModeValue).strData, StoredText("1"));
}
