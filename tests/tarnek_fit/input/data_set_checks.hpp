#pragma once
// What a data set read from an input is expected to hold, and the check.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/input/input_data_set.hpp"

namespace tarnek::testing {

struct ExpectedSet {
    std::string name;
    std::vector<Observation> observations;
    std::vector<int> lines;
};

// Values are compared bit for bit, so that a zero's sign counts too.
inline void expect_observations(const std::vector<Observation>& got, const std::vector<Observation>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("observation " + std::to_string(i + 1));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i].conc), std::bit_cast<std::uint64_t>(expected[i].conc))
            << got[i].conc << " vs " << expected[i].conc;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i].rate), std::bit_cast<std::uint64_t>(expected[i].rate))
            << got[i].rate << " vs " << expected[i].rate;
        EXPECT_EQ(got[i].carbon_type, expected[i].carbon_type);
    }
}

inline void expect_set(const InputDataSet& got, const ExpectedSet& expected) {
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(got.name, expected.name);
    expect_observations(got.observations, expected.observations);
    EXPECT_EQ(got.lines, expected.lines);
}

inline void expect_sets(const std::vector<InputDataSet>& got, const std::vector<ExpectedSet>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) expect_set(got[i], expected[i]);
}

// An input that failed: one data set, named after the input, holding the error alone.
inline void expect_failure(const std::vector<InputDataSet>& got, const std::string& name, const std::string& error) {
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, name);
    EXPECT_EQ(got[0].error, error);
    EXPECT_TRUE(got[0].observations.empty());
    EXPECT_TRUE(got[0].lines.empty());
}

}  // namespace tarnek::testing
