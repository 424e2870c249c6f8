// A batch's data sets gathered into families in input order, and every
// family compared in parallel as each is compared alone.

#include "tarnek_fit/analysis/compared_families.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include "comparison_families.hpp"
#include "tarnek_fit/analysis/family_comparison.hpp"

namespace tarnek::testing {
namespace {

using Values = std::vector<std::optional<std::string>>;

TEST(ComparedFamilies, FamiliesStandInTheOrderTheirFirstDataSetsCame) {
    // Each case gives one value for each data set in input order; the members expected are
    // positions in that list, so a data set without a value still uses up a number.
    const struct {
        const char* what;
        FamilyRule rule;
        Values values;
        std::vector<ComparedFamily> families;
    } cases[] = {
        {"by value, a family's members need not be contiguous",
         FamilyRule::by_value,
         {"north", "south", "north", "east", "south"},
         {{"north", {0, 2}}, {"south", {1, 4}}, {"east", {3}}}},
        {"by value, a data set without one is in no family",
         FamilyRule::by_value,
         {std::nullopt, "x", std::nullopt},
         {{"x", {1}}}},
        {"by value, no data sets are no families", FamilyRule::by_value, {}, {}},
        {"all: every data set, with a value or not", FamilyRule::all, {"x", std::nullopt, "y"}, {{"all", {0, 1, 2}}}},
        {"all: the family is there without data sets", FamilyRule::all, {}, {{"all", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ComparedFamily> got = gather_families(c.rule, c.values);
        // Stops the case when the sizes differ, as the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(got.size(), c.families.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.families[i].name);
            EXPECT_EQ(got[i].members, c.families[i].members);
        }
    }
}

// `add` returns the index of the data set's family, or nothing when it joins none. A value seen
// before gives its first index again: the second "b" returns 0 although "a" has come in between.
TEST(ComparedFamilies, AddTellsEachDataSetsPlaceAmongTheFamilies) {
    FamilyGathering gathering(FamilyRule::by_value);
    EXPECT_EQ(gathering.add("b"), 0u);
    EXPECT_EQ(gathering.add(std::nullopt), std::nullopt);
    EXPECT_EQ(gathering.add("a"), 1u);
    EXPECT_EQ(gathering.add("b"), 0u);
    // The second "b" is the fourth call and so member 3: the call without a value took position 1
    // although it joined no family.
    EXPECT_EQ(gathering.families()[0].members, (std::vector<std::size_t>{0, 3}));
}

// Compares the numbers for exact equality, without a tolerance, so a sum taken in another order on
// other threads would show. The fatal assertion inside leaves this helper and not the calling
// test, which goes on to its next pair.
void expect_same(const Comparison& got, const Comparison& expected) {
    EXPECT_EQ(got.family, expected.family);
    EXPECT_EQ(got.hypothesis, expected.hypothesis);
    EXPECT_EQ(got.data_sets, expected.data_sets);
    EXPECT_EQ(got.end, expected.end);
    EXPECT_EQ(got.log_lik_separate, expected.log_lik_separate);
    EXPECT_EQ(got.log_lik_shared, expected.log_lik_shared);
    EXPECT_EQ(got.statistic, expected.statistic);
    EXPECT_EQ(got.p_value, expected.p_value);
    ASSERT_EQ(got.bootstrap.has_value(), expected.bootstrap.has_value());
    if (got.bootstrap && got.bootstrap->p_value && expected.bootstrap->p_value) {
        EXPECT_EQ(got.bootstrap->p_value->estimate, expected.bootstrap->p_value->estimate);
    }
    EXPECT_EQ(got.warnings, expected.warnings);
}

// Three families, one of a single data set; each with its bootstrap, whose
// streams are keyed by the family's name.
TEST(ComparedFamilies, EveryFamilyIsComparedAsItIsAloneOnAnyThreads) {
    const double k = 0.044;
    // One seed with a different index for each family gives each its own noise. The families have
    // two, three and one data sets, so the work is uneven and one of them cannot be compared at
    // all.
    std::vector<FamilyMembers> families{{"north", simulated_family({k, k}, 901, 0)},
                                        {"south", simulated_family({k, 3.0 * k, k}, 901, 1)},
                                        {"east", simulated_family({k}, 901, 2)}};
    ComparisonOptions options;
    options.hypotheses = {Hypothesis::K, Hypothesis::curve};
    options.intervals = false;
    options.bootstrap = 19;
    std::vector<Comparison> alone;
    // Results are appended family by family, and within a family by hypothesis; `compare_families`
    // has to return the same order, as the two lists are matched by position.
    for (const FamilyMembers& family : families) {
        const std::vector<Comparison> found = compare_family(family.name, family.members, options);
        alone.insert(alone.end(), found.begin(), found.end());
    }
    // Three families by two hypotheses make six results. Index 4 is the first of "east", whose
    // single data set leaves nothing to compare it with; it still has its place in the list.
    ASSERT_EQ(alone.size(), 6u);
    EXPECT_EQ(alone[4].end, ComparisonEnd::too_few_data_sets);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        std::vector<Comparison> together;
        // The arena limits how many threads the work inside `execute` may use, so the same call
        // runs first on one thread and then on up to four.
        tbb::task_arena(threads).execute([&] { together = compare_families(families, options); });
        ASSERT_EQ(together.size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) expect_same(together[i], alone[i]);
    }
}

}  // namespace
}  // namespace tarnek::testing
