// What a comparison of a family says: the members it leaves out and why,
// the end states that carry no numbers, the options' check, the pairwise
// tests with Holm's adjustment, and a bootstrap that gives the same bytes
// whatever the threads.

#include "tarnek_fit/analysis/family_comparison.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include "comparison_families.hpp"
#include "core/stats/chi_square.hpp"

namespace tarnek::testing {
namespace {

constexpr double example_k = 0.044;

// Three data sets that truly share one K. The index picks the random stream, so tests passing
// different indices work on different noise, and one index gives the same sets again.
std::vector<ComparisonMember> three_sets(int index) {
    return simulated_family({example_k, example_k, example_k}, 777, index);
}

// Default options with the hypotheses replaced; level, intervals, pairwise and bootstrap stay as
// the defaults have them unless the test sets them afterwards.
ComparisonOptions only(std::vector<Hypothesis> hypotheses) {
    ComparisonOptions options;
    options.hypotheses = std::move(hypotheses);
    return options;
}

// Matches the beginning of a warning, so a test can fix who is left out and why without depending
// on the details that follow.
bool has_warning_starting(const Comparison& c, const std::string& start) {
    for (const std::string& w : c.warnings)
        if (w.starts_with(start)) return true;
    return false;
}

// What a comparison without a result must leave empty. `log_lik_separate` is not among these
// checks; a test that expects it absent has to say so itself.
void expect_no_numbers(const Comparison& c) {
    EXPECT_FALSE(c.log_lik_shared || c.statistic || c.p_value || c.bootstrap);
    EXPECT_TRUE(c.shared.empty());
    EXPECT_TRUE(c.pairwise.empty());
}

TEST(FamilyComparison, AFailedMemberIsLeftOutAndTheRestCompared) {
    std::vector<ComparisonMember> members = three_sets(0);
    // One observation in each series is too little to fit. It goes in second place, so that the
    // test also shows the remaining members keeping their names and order when one is taken from
    // their midst.
    members.insert(members.begin() + 1, analysed_member("broken", {{0.1, 1.0, carbon12}, {0.1, 0.1, carbon13}}));
    ASSERT_TRUE(members[1].failure);
    const std::vector<Comparison> with = compare_family("f", members, {});
    members.erase(members.begin() + 1);
    const std::vector<Comparison> without = compare_family("f", members, {});
    // The default options ask for three hypotheses, and each gives one comparison.
    ASSERT_EQ(with.size(), 3u);
    for (std::size_t i = 0; i < with.size(); ++i) {
        EXPECT_EQ(with[i].end, ComparisonEnd::compared);
        EXPECT_EQ(with[i].data_sets, (std::vector<std::string>{"set0", "set1", "set2"}));
        EXPECT_TRUE(has_warning_starting(with[i], "broken is left out: its analysis failed ("));
        // Each shared term replaces three separate values by one, which frees two: the factor 2 is
        // the three data sets compared less one, and the broken member must not count.
        EXPECT_EQ(with[i].df, 2 * shared_count(with[i].hypothesis));
        // Exact equality: a member left out must not touch the arithmetic of the others, not even
        // in the last digit.
        EXPECT_EQ(*with[i].statistic, *without[i].statistic);
    }
}

// Members whose observations cannot carry model 2, whatever their own
// analysis claimed: each is left out with the reason, never a number made of it.
TEST(FamilyComparison, DegenerateMembersAreLeftOutWithTheirReason) {
    struct Case {
        const char* what;
        std::vector<Observation> data;
        const char* reason;
    };
    // The reasons are the beginnings of the messages expected, and each names the first thing that
    // rules the data out.
    const Case cases[] = {
        {"one concentration", {{0.1, 1.0, 12}, {0.1, 0.9, 12}, {0.1, 0.1, 13}, {0.1, 0.12, 13}}, "the two series have"},
        {"two points a series", {{0.1, 1.0, 12}, {0.5, 0.9, 12}, {0.1, 0.1, 13}, {0.5, 0.12, 13}}, "the 12C series"},
        {"no 13C series", {{0.1, 1.0, 12}, {0.5, 0.9, 12}, {1.0, 0.8, 12}}, "the 13C series has 0"},
        {"a rate not a number", {{0.1, NAN, 12}}, "a concentration or rate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ComparisonMember> members = three_sets(1);
        // Made by hand instead of through the analysis: no failure is set and a plausible
        // log-likelihood is claimed. The comparison therefore has to examine the observations
        // themselves; if it relied on the member's own account, the 50.0 would enter the sums.
        ComparisonMember bad;
        bad.name = "bad";
        bad.observations = c.data;
        bad.log_lik = 50.0;
        members.push_back(bad);
        const std::vector<Comparison> found = compare_family("f", members, only({Hypothesis::K}));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].end, ComparisonEnd::compared);
        EXPECT_EQ(found[0].data_sets.size(), 3u);
        EXPECT_TRUE(has_warning_starting(found[0], std::string("bad is left out: ") + c.reason))
            << found[0].warnings[0];
    }
}

TEST(FamilyComparison, FewerThanTwoDataSetsAreNotCompared) {
    // One good member and one whose analysis fails: two are handed in, but a single one is left
    // once the failed one is out. The count that matters is the one after leaving out.
    std::vector<ComparisonMember> one = three_sets(2);
    one.resize(1);
    one.push_back(analysed_member("broken", {{0.1, 1.0, carbon12}}));
    for (const std::vector<ComparisonMember>& members : {std::vector<ComparisonMember>{}, one}) {
        const std::vector<Comparison> found = compare_family("f", members, {});
        ASSERT_EQ(found.size(), 3u);
        for (const Comparison& c : found) {
            EXPECT_EQ(c.end, ComparisonEnd::too_few_data_sets);
            // Not even the sum of the separate fits is given, although the one good member does
            // have a log-likelihood.
            EXPECT_FALSE(c.log_lik_separate);
            expect_no_numbers(c);
        }
    }
}

TEST(FamilyComparison, OptionsTheCheckRefusesAreSaidForEachHypothesis) {
    struct Case {
        ComparisonOptions options;
        ComparisonOption option;
    };
    ComparisonOptions twice = only({Hypothesis::K, Hypothesis::P, Hypothesis::K});
    ComparisonOptions level;
    level.level = 1.0;
    ComparisonOptions nan_level;
    // Each ordered comparison with a NaN is false, so a check that only asks whether the level is
    // too low or too high would let it through.
    nan_level.level = NAN;
    ComparisonOptions bootstrap;
    bootstrap.bootstrap = -1;
    const Case cases[] = {{only({}), ComparisonOption::hypotheses},
                          {twice, ComparisonOption::hypotheses},
                          {level, ComparisonOption::level},
                          {nan_level, ComparisonOption::level},
                          {bootstrap, ComparisonOption::bootstrap}};
    const std::vector<ComparisonMember> members = three_sets(3);
    for (const Case& c : cases) {
        const std::optional<InvalidComparisonOption> invalid = c.options.invalid_option();
        ASSERT_TRUE(invalid);
        EXPECT_EQ(invalid->option, c.option);
        const std::vector<Comparison> found = compare_family("f", members, c.options);
        // The hypotheses without repeats, in the order first asked for: K, P, K gives two results,
        // and an empty list gives none, so there the invalid option is seen only through
        // `invalid_option`.
        std::vector<Hypothesis> listed;
        for (const Hypothesis h : c.options.hypotheses)
            if (std::find(listed.begin(), listed.end(), h) == listed.end()) listed.push_back(h);
        ASSERT_EQ(found.size(), listed.size());
        for (const Comparison& comparison : found) {
            EXPECT_EQ(comparison.end, ComparisonEnd::not_estimable);
            // The reason is the sole warning: nothing is said about members, as a refused option
            // ends the comparison before any result.
            EXPECT_EQ(comparison.warnings, std::vector<std::string>{invalid->reason});
            expect_no_numbers(comparison);
        }
    }
    EXPECT_FALSE(ComparisonOptions{}.invalid_option());
}

TEST(FamilyComparison, HolmAdjustsStepDownMonotoneAndCapped) {
    struct Case {
        std::vector<double> p, adjusted;
    };
    // Sorted, the first case is 0.01, 0.03, 0.04 with factors 3, 2, 1, giving 0.03, 0.06, 0.04;
    // the last is raised to 0.06 so that the adjusted values never fall, and the results go back
    // to the input's order. In the third case 3 times 0.6 is 1.8, capped at 1.
    const Case cases[] = {
        {{0.01, 0.04, 0.03}, {0.03, 0.06, 0.06}},
        {{0.5, 0.001, 0.2}, {0.5, 0.003, 0.4}},
        {{0.6, 0.7, 0.9}, {1.0, 1.0, 1.0}},
        {{0.02, 0.02}, {0.04, 0.04}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> adjusted = holm_adjusted(c.p);
        ASSERT_EQ(adjusted.size(), c.adjusted.size());
        for (std::size_t i = 0; i < adjusted.size(); ++i) EXPECT_NEAR(adjusted[i], c.adjusted[i], 1.0E-15) << i;
    }
}

TEST(FamilyComparison, EachPairIsTheTwoDataSetsComparedAlone) {
    const std::vector<ComparisonMember> members = simulated_family({example_k, example_k, 3.0 * example_k}, 778, 0);
    ComparisonOptions options = only({Hypothesis::K, Hypothesis::curve});
    options.pairwise = true;
    options.intervals = false;
    const std::vector<Comparison> found = compare_family("f", members, options);
    for (const Comparison& c : found) {
        ASSERT_EQ(c.pairwise.size(), 3u);
        std::vector<double> p;
        // Rows run through the pairs in the order (0,1), (0,2), (1,2); the index checks further
        // down rely on it.
        std::size_t row = 0;
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = i + 1; j < 3; ++j, ++row) {
                const PairwiseTest& pair = c.pairwise[row];
                EXPECT_EQ(pair.data_set_1, members[i].name);
                EXPECT_EQ(pair.data_set_2, members[j].name);
                const std::vector<ComparisonMember> two{members[i], members[j]};
                // The same pair compared as a family of its own, without intervals being switched
                // off or a bootstrap asked for: neither may influence the statistic, which has to
                // agree exactly.
                const Comparison alone = compare_family("pair", two, only({c.hypothesis}))[0];
                EXPECT_EQ(pair.statistic, *alone.statistic);
                EXPECT_EQ(pair.df, alone.df);
                EXPECT_EQ(pair.p_value, chi_square_upper_tail(pair.statistic, pair.df));
                p.push_back(pair.p_value);
            }
        const std::vector<double> holm = holm_adjusted(p);
        // Holm's adjustment is taken over the three pairs of one hypothesis, not over the pairs of
        // both hypotheses together.
        for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(c.pairwise[r].p_value_holm, holm[r]);
        // The third data set's K differs threefold: both its pairs are rejected, the first pair not.
        if (c.hypothesis == Hypothesis::K) {
            EXPECT_GT(c.pairwise[0].p_value, 0.01);
            EXPECT_LT(c.pairwise[1].p_value_holm, 1.0E-4);
            EXPECT_LT(c.pairwise[2].p_value_holm, 1.0E-4);
        }
    }
    // Two data sets, or pairwise not asked for: no rows.
    options.pairwise = false;
    for (const Comparison& c : compare_family("f", members, options)) EXPECT_TRUE(c.pairwise.empty());
    options.pairwise = true;
    // With two data sets the only pair would be the family's own test over again.
    const std::vector<ComparisonMember> two{members[0], members[1]};
    for (const Comparison& c : compare_family("f", two, options)) EXPECT_TRUE(c.pairwise.empty());
}

TEST(FamilyComparison, TheBootstrapIsTheSameOnOneThreadAndOnSeveral) {
    const std::vector<ComparisonMember> members = three_sets(4);
    ComparisonOptions options = only({Hypothesis::K, Hypothesis::curve});
    options.bootstrap = 24;
    options.intervals = false;
    std::vector<Comparison> one, several;
    // Both calls get the same family name, members and options, so the number of threads is the
    // one thing that differs between them.
    tbb::task_arena(1).execute([&] { one = compare_family("f", members, options); });
    tbb::task_arena(4).execute([&] { several = compare_family("f", members, options); });
    ASSERT_EQ(one.size(), several.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        ASSERT_TRUE(one[i].bootstrap && several[i].bootstrap);
        const BootstrapRefits& a = *one[i].bootstrap;
        const BootstrapRefits& b = *several[i].bootstrap;
        EXPECT_EQ(a.replicates, 24);
        // Failed replicates must agree too: a refit that failed on one schedule and not on another
        // would change the number the p-value rests on.
        EXPECT_EQ(a.failed, b.failed);
        ASSERT_TRUE(a.p_value && b.p_value);
        EXPECT_EQ(a.p_value->estimate, b.p_value->estimate);
        EXPECT_EQ(a.p_value->std_error, b.p_value->std_error);
        ASSERT_TRUE(a.bartlett && b.bartlett);
        EXPECT_EQ(a.bartlett->statistic, b.bartlett->statistic);
    }
    // Another family name is another stream.
    const std::vector<Comparison> other = compare_family("g", members, options);
    // The data are the same, so a difference can come only from the replicates drawn. The
    // corrected statistic is compared because a p-value from so few replicates takes few distinct
    // values and could coincide by chance.
    EXPECT_NE(other[0].bootstrap->bartlett->statistic, one[0].bootstrap->bartlett->statistic);
}

// The shared estimate's interval is where the summed profile stays within
// the cut-off: at its bounds the deviance is the cut-off, and the sum of the
// members' own profiles, evaluated apart, says the same.
TEST(FamilyComparison, TheSharedIntervalBoundsLieOnTheCutOff) {
    const std::vector<ComparisonMember> members = three_sets(5);
    // One degree of freedom, as the interval is for a single shared term, and 0.95 to match the
    // default level the options are left at.
    const double q = chi_square_quantile(0.95, 1.0);
    // Each of these hypotheses shares a single term, so one shared estimate is expected and its
    // interval can be checked through that term alone.
    for (const Comparison& c : compare_family("f", members, only({Hypothesis::K, Hypothesis::P, Hypothesis::A}))) {
        SCOPED_TRACE(std::string(name(c.hypothesis)));
        ASSERT_EQ(c.shared.size(), 1u);
        const SharedEstimate& e = c.shared[0];
        ASSERT_TRUE(e.profile && e.profile->low && e.profile->high);
        EXPECT_LT(*e.profile->low, e.estimate);
        EXPECT_GT(*e.profile->high, e.estimate);
        for (const double bound : {*e.profile->low, *e.profile->high}) {
            double sum = 0.0;
            // Each member's profile is built afresh from its observations and held at the common
            // bound. With the shared term fixed the data sets no longer depend on one another, so
            // their log-likelihoods simply add up.
            for (const ComparisonMember& m : members)
                sum += HeldProfile(m.observations).at(profiled(e.term), bound).log_lik;
            EXPECT_NEAR(2.0 * (*c.log_lik_shared - sum), q, 1.0E-6) << bound;
        }
    }
}

}  // namespace
}  // namespace tarnek::testing
