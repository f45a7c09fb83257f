// The seeds of a randomized test in groups, one test each, so that ctest runs the groups side
// by side instead of one long test: INSTANTIATE_TEST_SUITE_P(Seeds, Suite,
// ::testing::ValuesIn(seedGroups(40, 5)), seedGroupName) makes the tests .../Seeds1To5 to
// .../Seeds36To40, each running its five seeds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vireo::test {

struct SeedGroup {
    int first;
    int last;
    [[nodiscard]] int size() const { return last - first + 1; }
};

// Seeds 1 to `seeds` in groups of `size` (the last one may be smaller).
inline std::vector<SeedGroup> seedGroups(int seeds, int size) {
    std::vector<SeedGroup> groups;
    for (int first = 1; first <= seeds; first += size)
        groups.push_back({first, std::min(first + size - 1, seeds)});
    return groups;
}

inline std::string seedGroupName(const ::testing::TestParamInfo<SeedGroup>& info) {
    return "Seeds" + std::to_string(info.param.first) + "To" + std::to_string(info.param.last);
}

}  // namespace vireo::test
