/*
 * Tests the upper tail probability of the chi-square distribution and its quantile function. Each
 * is held against reference values and then against its limits, where the answer is exactly 0, 1
 * or infinity, or not-a-number for arguments without an answer. The quantile is also fed back
 * through the upper tail, so the two functions are checked against each other.
 */
#include "core/stats/chi_square.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The meaning of p depends on the table: the tail test stores the upper tail probability, the
// quantile test the lower one.
struct TailCase {
    double statistic;
    double df;
    double p;  // independent reference
};

TEST(ChiSquareUpperTail, MatchesReferenceValuesToRelativePrecision) {
    // Far-tail entries would be 0 or pure rounding noise if computed as 1 - cdf.
    const TailCase cases[] = {
        {3.841459, 1.0, 0.049999994653195629},  {10.0, 2.0, 0.0067379469990854679},
        {100.0, 1.0, 1.5239706048320995e-23},   {1000.0, 10.0, 1.870290720915977e-208},
        {1400.0, 2.0, 9.8596765437597708e-305},  // exp(-700)
        {0.5, 0.5, 0.25632205526853896},        {1e-3, 4.0, 0.99999987504165888},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.statistic << " on " << c.df);
        // The tolerance is relative because an absolute 1e-12 would accept 0 for an entry such as
        // 1.87e-208.
        EXPECT_NEAR(chi_square_upper_tail(c.statistic, c.df), c.p, 1e-12 * c.p);
    }
}

TEST(ChiSquareUpperTail, EdgesOfTheStatisticAndDegreesOfFreedom) {
    EXPECT_EQ(chi_square_upper_tail(0.0, 1.0), 1.0);
    EXPECT_EQ(chi_square_upper_tail(-2.0, 3.0), 1.0);
    EXPECT_EQ(chi_square_upper_tail(-inf, 3.0), 1.0);
    EXPECT_EQ(chi_square_upper_tail(inf, 1.0), 0.0);
    // A finite statistic may also give exactly 0: the tail here is of the order of exp(-500000),
    // far below the smallest double.
    EXPECT_EQ(chi_square_upper_tail(1e6, 1.0), 0.0);
    const double no_answer[][2] = {{nan, 1.0}, {1.0, 0.0}, {1.0, -1.0}, {1.0, nan}, {1.0, inf}};
    for (const auto& c : no_answer) {
        SCOPED_TRACE(testing::Message() << c[0] << " on " << c[1]);
        EXPECT_TRUE(std::isnan(chi_square_upper_tail(c[0], c[1])));
    }
}

TEST(ChiSquareQuantile, MatchesReferenceValuesAndInvertsTheTail) {
    const TailCase cases[] = {
        // {x, df, lower-tail probability}
        {3.841458820694124, 1.0, 0.95},       {1.386294361119891, 2.0, 0.5},       {23.209251158954356, 10.0, 0.99},
        {5.2093976214344798e-07, 3.0, 1e-10}, {23.928126976879469, 1.0, 0.999999}, {0.010982604948550948, 0.5, 0.3},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " on " << c.df);
        const double x = chi_square_quantile(c.p, c.df);
        EXPECT_NEAR(x, c.statistic, 1e-12 * c.statistic);
        // The table holds lower tails, so the way back must give 1 - p: 0.05 for p = 0.95. This
        // tolerance is absolute, unlike the one for x.
        EXPECT_NEAR(chi_square_upper_tail(x, c.df), 1.0 - c.p, 1e-12);
    }
    // 3.841459 is the quantile rounded to six decimals, so half a unit in the last place is
    // allowed.
    EXPECT_NEAR(chi_square_quantile(0.95, 1.0), 3.841459, 5e-7);
}

TEST(ChiSquareQuantile, EdgesOfTheProbabilityAndDegreesOfFreedom) {
    EXPECT_EQ(chi_square_quantile(0.0, 2.0), 0.0);
    EXPECT_EQ(chi_square_quantile(1.0, 2.0), inf);
    const double no_answer[][2] = {{-0.1, 1.0}, {1.5, 1.0}, {nan, 1.0}, {0.5, 0.0}, {0.5, nan}, {0.5, inf}};
    for (const auto& c : no_answer) {
        SCOPED_TRACE(testing::Message() << c[0] << " on " << c[1]);
        EXPECT_TRUE(std::isnan(chi_square_quantile(c[0], c[1])));
    }
}

}  // namespace
}  // namespace tarnek
