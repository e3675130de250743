// The names of parameterised tests' cases: the pszName of a table's row, or a length with its
// unit.
//
//   INSTANTIATE_TEST_SUITE_P(InstallFolders, DriverPageFolderTest,
//                            ::testing::ValuesIn(kFolderCases), harness::CaseName());
//   INSTANTIATE_TEST_SUITE_P(KoreanFolders, WelcomePageBrowseLengthTest,
//                            ::testing::Values(258, 259, 260, 261), harness::CountName("Bytes"));
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace harness {

struct CaseName
{
    template <class TCase>
    std::string operator()(const ::testing::TestParamInfo<TCase>& info) const
    {
        return info.param.pszName;
    }
};

// "259Bytes" for the case 259 of CountName("Bytes").
struct CountName
{
    explicit CountName(const char* pszUnit) : pszUnit(pszUnit) {}
    std::string operator()(const ::testing::TestParamInfo<size_t>& info) const
    {
        return std::to_string(info.param) + pszUnit;
    }
    const char* pszUnit;
};

}  // namespace harness
