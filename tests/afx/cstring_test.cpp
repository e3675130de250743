#include <gtest/gtest.h>

#include <string>

#include "afx/afxstr.h"

TEST(CString, FormatGrowsBeyondAnyFixedBuffer)
{
    std::string longFolder(1000, 'x');
    CString s;
    s.Format("%s\\Driver", longFolder.c_str());
    EXPECT_EQ(std::string(s), longFolder + "\\Driver");
    EXPECT_EQ(s.GetLength(), 1007);
}

TEST(CString, FormatMayReadItsOwnText)
{
    CString s("C:\\KAVRINTO");
    s.Format("%s\\Driver", (const char*)s);
    EXPECT_STREQ(s, "C:\\KAVRINTO\\Driver");
}
