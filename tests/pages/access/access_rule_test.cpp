// The access page's rule for the code typed into its field, with a code that holds letters: the
// code must occur in the typed text, anywhere, in the same letter case.
#include <gtest/gtest.h>

#include "pages/AccessPage.h"

namespace {

struct CRuleCase
{
    const char* pszCode;
    const char* pszEntered;
    bool bAccepted;
};

const CRuleCase kRuleCases[] = {
    {"Kv7q", "Kv7q", true},     {"Kv7q", "kv7q", false},    {"Kv7q", "KV7Q", false},
    {"Kv7q", "Kv7Q", false},    {"Kv7q", "", false},        {"Kv7q", "Kv7", false},
    {"Kv7q", "v7q", false},     {"Kv7q", "Kv 7q", false},   {"Kv7q", "xKv7q", true},
    {"Kv7q", "Kv7qx", true},    {"Kv7q", "abKv7qcd", true}, {"Kv7q", "KvKv7q", true},
    {"Kv7q", "kv7qKv7q", true}, {"AbCd", "aBcD", false},    {"AbCd", "ABCD", false},
    {"AbCd", "xyAbCd", true},
};

}  // namespace

TEST(AccessCodeRule, LetterCaseCountsAndTheCodeMayStandAnywhere)
{
    for (size_t i = 0; i < sizeof(kRuleCases) / sizeof(kRuleCases[0]); ++i)
    {
        const CRuleCase& c = kRuleCases[i];
        EXPECT_EQ(IsAccessCodeAccepted(c.pszEntered, c.pszCode) != FALSE, c.bAccepted)
            << "code \"" << c.pszCode << "\", typed \"" << c.pszEntered << "\"";
    }
}
