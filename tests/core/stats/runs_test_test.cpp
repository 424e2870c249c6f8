/*
 * Tests a runs test on the signs of residuals and the sorting of residuals by concentration. Small
 * samples are checked by enumerating the sign arrangements, larger ones against stored exact
 * values and, at 100000 values, against the normal limit. For the larger samples arrangement()
 * builds a sequence with a chosen number of runs, so the P-value can be probed at any point of the
 * distribution. The sorting tests cover ties, not-a-number concentrations and inputs of unequal
 * length.
 */
#include "core/stats/runs_test.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// n_positive positives and n_negative negatives in `runs` runs, positive
// first: every run but the last of each sign holds a single value.
std::vector<double> arrangement(int n_positive, int n_negative, int runs) {
    const int positive_runs = (runs + 1) / 2;
    const int negative_runs = runs / 2;
    std::vector<double> values;
    for (int run = 0; run < runs; ++run) {
        const bool positive = run % 2 == 0;
        const int index = run / 2;
        const int last = positive ? positive_runs - 1 : negative_runs - 1;
        const int remaining = positive ? n_positive - last : n_negative - last;
        values.insert(values.end(), static_cast<std::size_t>(index == last ? remaining : 1), positive ? 1.0 : -1.0);
    }
    return values;
}

TEST(RunsTest, CountsRunsOfSignsAndLeavesOutValuesWithoutOne) {
    struct Case {
        std::vector<double> residuals;
        int runs, n_positive, n_negative;
    };
    // Zeros of either sign and not-a-numbers are dropped without ending a run: the first row
    // reduces to + + - - +, which is 3 runs. Signs count however small the value, as the 1e-300
    // row shows.
    const Case cases[] = {
        {{0.5, 0.0, 2.0, -1.0, -0.0, -3.0, 4.0}, 3, 3, 2},
        {{1.0, nan, 1.0, -1.0, nan, 1.0}, 3, 3, 1},
        {{-1e-300, 1e-300, -1e-300}, 3, 1, 2},
        {{-std::numeric_limits<double>::infinity(), 1.0}, 2, 1, 1},
    };
    for (const Case& c : cases) {
        const RunsTestResult result = runs_test(c.residuals);
        EXPECT_EQ(result.runs, c.runs);
        EXPECT_EQ(result.n_positive, c.n_positive);
        EXPECT_EQ(result.n_negative, c.n_negative);
        EXPECT_FALSE(std::isnan(result.p_value));
    }
}

TEST(RunsTest, NoPValueWithoutBothSigns) {
    // Runs are still counted when the P-value is missing: 0 if nothing has a sign, 1 if a single
    // sign occurs.
    const struct {
        std::vector<double> residuals;
        int runs;
    } cases[] = {{{}, 0}, {{0.0, 0.0}, 0}, {{1.0, 2.0, 3.0}, 1}, {{-1.0, 0.0, -2.0}, 1}};
    for (const auto& c : cases) {
        const RunsTestResult result = runs_test(c.residuals);
        EXPECT_EQ(result.runs, c.runs);
        EXPECT_TRUE(std::isnan(result.p_value));
    }
}

// Every arrangement of the signs is run through the test and its P-value
// compared with one counted from all the arrangements by brute force.
TEST(RunsTest, PValuesMatchACountOverAllArrangements) {
    const int counts[][2] = {{1, 1}, {1, 4}, {2, 3}, {4, 4}, {5, 7}, {3, 9}, {8, 6}};
    for (const auto& [n1, n2] : counts) {
        SCOPED_TRACE(testing::Message() << n1 << " positives, " << n2 << " negatives");
        // The negatives must come first: next_permutation reaches all arrangements only when it
        // starts from sorted order. Equal values are not told apart, so 2 positives and 3
        // negatives give 10 arrangements, not 120.
        std::vector<double> signs(static_cast<std::size_t>(n2), -1.0);
        signs.insert(signs.end(), static_cast<std::size_t>(n1), 1.0);
        std::map<int, int> by_runs;
        std::vector<std::vector<double>> all;
        do {
            all.push_back(signs);
            // The distribution is built from the run counts the function itself reports, so a
            // wrong count would distort the expected P-values too; the counts have their own test
            // above.
            ++by_runs[runs_test(signs).runs];
        } while (std::next_permutation(signs.begin(), signs.end()));
        const double total = static_cast<double>(all.size());
        for (const std::vector<double>& order : all) {
            const RunsTestResult result = runs_test(order);
            int lower = 0, upper = 0;
            for (const auto& [runs, n] : by_runs) {
                if (runs <= result.runs) lower += n;
                if (runs >= result.runs) upper += n;
            }
            // Twice the smaller tail, capped at 1, with the observed count belonging to both
            // tails. For 1 positive and 4 negatives, 2 of the 5 arrangements have 2 runs and 3
            // have 3 runs. At 2 runs the tails are 2 and 5, giving 2 * 2 / 5 = 0.8.
            const double expected = std::min(1.0, 2.0 * std::min(lower, upper) / total);
            EXPECT_NEAR(result.p_value, expected, 1e-13);
        }
    }
}

TEST(RunsTest, LargeCountsMatchExactReferenceValues) {
    struct Case {
        int n1, n2, runs;
        double p;  // from exact integer arithmetic
    };
    // 2401 runs is exactly the mean, 2 * 3000 * 2000 / 5000 + 1, hence P = 1. With 40 and 1, the
    // single negative lies at an end in 2 of 41 places, so 2 runs give 2 * 2 / 41.
    const Case cases[] = {
        {3000, 2000, 2300, 0.0030833117222089099},
        {3000, 2000, 2500, 0.0036558588086117441},
        {3000, 2000, 2401, 1.0},
        {3000, 2000, 2700, 9.3824693338077062e-19},
        {40, 1, 2, 4.0 / 41.0},
        {40, 1, 3, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n1 << ", " << c.n2 << ", " << c.runs);
        const RunsTestResult result = runs_test(arrangement(c.n1, c.n2, c.runs));
        // Stops here if the arrangement does not have the runs asked for, since the P-value would
        // then belong to another case.
        ASSERT_EQ(result.runs, c.runs);
        EXPECT_NEAR(result.p_value, c.p, 1e-9 * c.p);
    }
}

// With 10^5 values the exact distribution is close to its normal limit,
// mean 2 n1 n2 / N + 1 and variance 2 n1 n2 (2 n1 n2 - N) / (N^2 (N - 1)),
// and the extremes are far below the smallest double.
TEST(RunsTest, HundredThousandValuesApproachTheNormalLimit) {
    const int n = 50000;
    const double mean = n + 1.0;
    // Each product starts with a double, because n * n is 2.5e9 and would overflow an int. The
    // result is about 158 runs.
    const double sd = std::sqrt(2.0 * n * n * (2.0 * n * n - 2.0 * n) / (4.0 * n * n * (2.0 * n - 1.0)));
    const struct {
        double z;
        double p;  // 2 (1 - Phi(|z|))
    } cases[] = {{0.0, 1.0}, {-2.0, 0.045500263896358}, {3.0, 0.0026997960632602}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        const int runs = static_cast<int>(std::lround(mean + c.z * sd));
        const RunsTestResult result = runs_test(arrangement(n, n, runs));
        // The 3% leaves room for rounding to a whole number of runs and for the gap between the
        // exact distribution and its limit.
        EXPECT_NEAR(result.p_value, c.p, 0.03 * c.p);
    }
    // Two runs means all positives before all negatives; 2n means strict alternation. A P-value
    // that underflows to 0 is accepted, a negative one is not.
    for (const int runs : {2, 2 * n}) {
        const RunsTestResult result = runs_test(arrangement(n, n, runs));
        EXPECT_EQ(result.runs, runs);
        EXPECT_GE(result.p_value, 0.0);
        EXPECT_LT(result.p_value, 1e-300);
    }
}

TEST(OrderByConcentration, StableSortWithNotANumbersLast) {
    struct Case {
        std::vector<double> conc, residuals, expected;
    };
    // In the last row 0.0 and -0.0 tie and keep their input order, giving 5, 6; the two
    // not-a-number entries, 1 and 3, also keep theirs at the end.
    const Case cases[] = {
        {{}, {}, {}},
        {{3.0, 1.0, 2.0}, {30.0, 10.0, 20.0}, {10.0, 20.0, 30.0}},
        {{2.0, 1.0, 2.0, 1.0, 2.0}, {1.0, 2.0, 3.0, 4.0, 5.0}, {2.0, 4.0, 1.0, 3.0, 5.0}},
        {{nan, 1.0, nan, 0.5, 0.0, -0.0}, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, {5.0, 6.0, 4.0, 2.0, 1.0, 3.0}},
    };
    for (const Case& c : cases) EXPECT_EQ(order_by_concentration(c.conc, c.residuals), c.expected);
}

TEST(OrderByConcentration, RefusesSpansOfDifferentLengths) {
    const std::vector<double> conc{1.0, 2.0};
    const std::vector<double> residuals{1.0};
    try {
        order_by_concentration(conc, residuals);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "concentrations and residuals differ in length");
    }
}

}  // namespace
}  // namespace tarnek
