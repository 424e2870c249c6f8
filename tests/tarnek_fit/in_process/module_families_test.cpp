/*
 * Checks how data sets are gathered into the families that are compared. A rule and one optional
 * value a data set go in, and named families come out whose members are places in the batch,
 * counted from 0. Further tests take those values from a frame that was really read, and check
 * when a missing family column is reported as the failure of the whole file.
 */
#include "tarnek_fit/in_process/module_families.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/in_process/frame_table.hpp"

namespace tarnek {
namespace {

using Values = std::vector<std::optional<std::string>>;
using Members = std::vector<std::size_t>;

// Each family as "name:members".
std::vector<std::string> shown(const std::vector<ComparedFamily>& families) {
    // The members are joined without a separator, so "south:02" means places 0 and 2. This can be
    // read one way only while places stay below 10, so keep the cases small.
    std::vector<std::string> out;
    for (const ComparedFamily& family : families) {
        std::string text = family.name + ":";
        for (const std::size_t member : family.members) text += std::to_string(member);
        out.push_back(text);
    }
    return out;
}

TEST(ModuleFamilies, AreGatheredInTheOrderTheirFirstDataSetsCome) {
    struct Case {
        FamilyRule rule;
        Values values;
        std::size_t data_sets;
        std::vector<std::string> families;
    };
    // South comes before north in the result because its first data set does; sorting by name
    // would turn them round.
    const Case cases[] = {
        {FamilyRule::all, {}, 3, {"all:012"}},
        // The values are not asked for by all.
        {FamilyRule::all, {"x"}, 2, {"all:01"}},
        {FamilyRule::by_value, {"south", "north", "south", "north"}, 4, {"south:02", "north:13"}},
        // A data set of no family is in none.
        {FamilyRule::by_value, {"a", std::nullopt, "a"}, 3, {"a:02"}},
        {FamilyRule::by_value, {std::nullopt, std::nullopt}, 2, {}},
    };
    for (const Case& c : cases) {
        const std::optional<std::vector<ComparedFamily>> families = requested_families(c.rule, c.values, c.data_sets);
        // No result at all differs from an empty list: the last case, where no data set has a
        // value, must still give a list, with nothing in it.
        ASSERT_TRUE(families);
        EXPECT_EQ(shown(*families), c.families);
    }
}

TEST(ModuleFamilies, ByValueWantOneValueADataSet) {
    // One value too few and one too many are both refused as a whole; the values are neither
    // padded nor cut to fit.
    EXPECT_FALSE(requested_families(FamilyRule::by_value, Values{"a"}, 2));
    EXPECT_FALSE(requested_families(FamilyRule::by_value, Values{"a", "b", "c"}, 2));
}

// A frame of two data sets (samples s1 and s2) with a column `site`.
std::vector<FrameColumn> sited_frame(std::vector<FrameCell> sites, std::vector<std::optional<std::size_t>> codes) {
    // Rows 1 and 2 belong to s1, rows 3 and 4 to s2. The codes pick a site for each row, so {0, 1,
    // 1, 1} puts s1 at both sites and s2 at the second alone.
    return {
        {"sample", CodedColumn{{0, 0, 1, 1}, {{"s1", {}}, {"s2", {}}}}},
        {"conc", NumberColumn{{0.1, 0.1, 0.1, 0.1}, NumberText::shortest}},
        {"rate", NumberColumn{{1.0, 0.2, 1.0, 0.2}, NumberText::shortest}},
        {"type", NumberColumn{{12, 13, 12, 13}, NumberText::integer}},
        {"site", CodedColumn{std::move(codes), std::move(sites)}},
    };
}

TEST(ModuleFamilies, AreTheValuesTheReaderFound) {
    InputOptions options;
    options.family_column = "site";
    const FrameRead two = read_frame("data", sited_frame({{"north", {}}, {"south", {}}}, {0, 0, 1, 1}), options);
    ASSERT_FALSE(two.header_error);
    EXPECT_EQ(data_set_families(two.data_sets), (Values{"north", "south"}));
    // Rows naming two families fail their data set, which is then in none.
    const FrameRead mixed = read_frame("data", sited_frame({{"north", {}}, {"south", {}}}, {0, 1, 1, 1}), options);
    // The data sets are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(mixed.data_sets.size(), 2u);
    EXPECT_FALSE(mixed.data_sets[0].error.empty());
    EXPECT_EQ(data_set_families(mixed.data_sets), (Values{std::nullopt, "south"}));
}

TEST(ModuleFamilies, AFileWithoutTheColumnFailsWhole) {
    InputOptions options;
    options.family_column = "site";
    // A file that fails as a whole is one data set named after the file, with the reason as its
    // error.
    InputDataSet missing;
    missing.name = "data.csv";
    missing.error = "data.csv:1: missing column 'site', whose values name the families compared";
    EXPECT_EQ(missing_family_failure({missing}, options), missing.error);
    // Another failure, or none asked for by a column, is the data set's own.
    InputDataSet other = missing;
    other.error = "data.csv:1: missing column 'rate' (accepted: rate)";
    EXPECT_FALSE(missing_family_failure({other}, options));
    EXPECT_FALSE(missing_family_failure({missing}, InputOptions{}));
    // Two data sets are not a file failed whole, even when both carry the very error looked for.
    EXPECT_FALSE(missing_family_failure({missing, missing}, options));
}

}  // namespace
}  // namespace tarnek
