// The name of a parameterised test's case: the pszName of its row, for every table of cases.
//
//   INSTANTIATE_TEST_SUITE_P(InstallFolders, DriverPageFolderTest,
//                            ::testing::ValuesIn(kFolderCases), harness::CaseName());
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

}  // namespace harness
