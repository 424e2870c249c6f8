/*
 * Tests the Shapiro-Wilk statistic W and its P-value. Samples of three are checked against the
 * closed form, larger ones against stored references. Further tests check properties:
 * normal-looking samples score high and skewed ones low, the result ignores shift, scale and
 * order, and a lone outlier still yields a valid probability. The samples come from deterministic
 * generators, so each run sees the same data.
 */
#include "core/stats/shapiro_wilk.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>

namespace tarnek {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Exponential quantiles at the midpoints (i - 0.5) / n. The half step keeps the probability
// strictly between 0 and 1, so the logarithm stays finite: for n = 20 it runs from 0.025 to 0.975.
std::vector<double> exponential_scores(int n) {
    std::vector<double> x;
    for (int i = 1; i <= n; ++i) x.push_back(-std::log(1.0 - (i - 0.5) / n));
    return x;
}

// Uses the same midpoints, which keep clear of 0 and 1, where the normal quantile is infinite.
std::vector<double> normal_scores(int n) {
    const boost::math::normal_distribution<> normal;
    std::vector<double> x;
    for (int i = 1; i <= n; ++i) x.push_back(boost::math::quantile(normal, (i - 0.5) / n));
    return x;
}

// Three incommensurate waves: deterministic, and not quite normal.
std::vector<double> sines(int n) {
    std::vector<double> x;
    for (int i = 1; i <= n; ++i) x.push_back(std::sin(i) + std::sin(2.3 * i) + std::sin(5.1 * i));
    return x;
}

// For three values W = (x3 - x1)^2 / (2 S^2) exactly, with P(W <= w) =
// (6/pi) (asin(sqrt(w)) - pi/3).
TEST(ShapiroWilk, ThreeValuesFollowTheExactDistribution) {
    const std::vector<double> cases[] = {{0.0, 1.0, 3.0}, {5.0, -2.0, 0.5}, {1.0, 1.1, 10.0}, {0.0, 1.0, 2.0}};
    for (const std::vector<double>& x : cases) {
        // The samples are deliberately not all sorted, so the extremes have to be searched for.
        const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
        const double mean = (x[0] + x[1] + x[2]) / 3.0;
        double ss = 0.0;
        for (const double v : x) ss += (v - mean) * (v - mean);
        // For {0, 1, 2} the mean is 1 and ss is 2, so w = 4 / 4 = 1 and p = (6/pi)(pi/2 - pi/3) =
        // 1, the top of the range.
        const double w = (*hi - *lo) * (*hi - *lo) / (2.0 * ss);
        const double p = 6.0 / std::numbers::pi * (std::asin(std::sqrt(w)) - std::numbers::pi / 3.0);
        const ShapiroWilkResult result = shapiro_wilk(x);
        EXPECT_NEAR(result.w, w, 1e-14);
        EXPECT_NEAR(result.p_value, p, 1e-12);
    }
    // Two equal values give the smallest W possible for n = 3: ss = 2/3, so W = 1 / (4/3) = 0.75.
    // There asin(sqrt(W)) equals pi/3 and the P-value is 0, where rounding could push it slightly
    // negative.
    const ShapiroWilkResult least = shapiro_wilk(std::vector<double>{0.0, 0.0, 1.0});
    EXPECT_NEAR(least.w, 0.75, 1e-15);
    EXPECT_NEAR(least.p_value, 0.0, 1e-7);
    EXPECT_GE(least.p_value, 0.0);
}

// References from an independent single-precision implementation; the
// tolerances reflect its rounding, which grows with n.
TEST(ShapiroWilk, MatchesReferenceValues) {
    struct Case {
        const char* name;
        std::vector<double> x;
        double w, p;
        // W is compared with an absolute tolerance, while the one for the P-value is multiplied by
        // the reference, so that values as small as 2.7e-14 are still really tested.
        double w_tolerance, p_relative_tolerance;
    };
    std::vector<double> squares;
    for (int i = 1; i <= 11; ++i) squares.push_back(i * i);
    const Case cases[] = {
        {"four", {1, 2, 3, 10}, 0.8068856, 0.115152903, 1e-6, 1e-5},
        {"five", {1, 2, 3, 4, 20}, 0.687579334, 0.0070686182, 1e-6, 1e-5},
        {"six", {2, 3, 5, 7, 11, 13}, 0.931011081, 0.587932527, 1e-6, 1e-5},
        {"eleven squares", squares, 0.91863209, 0.307411402, 1e-6, 1e-5},
        {"twelve", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8}, 0.946548164, 0.587195158, 1e-6, 1e-5},
        {"exponential 20", exponential_scores(20), 0.856357694, 0.00682487013, 1e-6, 1e-4},
        {"exponential 50", exponential_scores(50), 0.837586403, 7.25534164e-06, 1e-6, 1e-4},
        {"exponential 200", exponential_scores(200), 0.823752284, 2.69231709e-14, 1e-6, 1e-4},
        {"sines 30", sines(30), 0.9479357, 0.148812935, 1e-6, 1e-4},
        {"sines 400", sines(400), 0.993221581, 0.0688515231, 2e-6, 2e-3},
        {"sines 5000", sines(5000), 0.994255602, 2.95576985e-13, 5e-6, 2e-2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapiroWilkResult result = shapiro_wilk(c.x);
        EXPECT_NEAR(result.w, c.w, c.w_tolerance);
        EXPECT_NEAR(result.p_value, c.p, c.p_relative_tolerance * c.p);
    }
}

TEST(ShapiroWilk, NormalScoresLookNormalAndSkewedScoresDoNot) {
    for (const int n : {4, 7, 11, 12, 25, 100, 1000, 5000}) {
        SCOPED_TRACE(n);
        const ShapiroWilkResult normal = shapiro_wilk(normal_scores(n));
        EXPECT_GT(normal.w, 0.95);
        // W cannot exceed 1 in theory, but nearly perfect normal scores come so close that
        // rounding could carry it over.
        EXPECT_LE(normal.w, 1.0);
        EXPECT_GT(normal.p_value, 0.5);
        EXPECT_LE(normal.p_value, 1.0);
    }
    for (const int n : {30, 100, 1000}) {
        SCOPED_TRACE(n);
        const ShapiroWilkResult skewed = shapiro_wilk(exponential_scores(n));
        EXPECT_GT(skewed.w, 0.0);
        EXPECT_LT(skewed.p_value, 1e-3);
    }
}

TEST(ShapiroWilk, InvariantToLocationScaleAndOrder) {
    const std::vector<double> base = sines(40);
    const ShapiroWilkResult reference = shapiro_wilk(base);
    const struct {
        double shift, scale;
    } transforms[] = {{0.0, 1.0}, {1e3, 1.0}, {-5.0, 0.001}, {0.0, -2.0}, {0.0, 1e300}, {0.0, 1e-300}};
    for (const auto& t : transforms) {
        SCOPED_TRACE(testing::Message() << t.shift << " + " << t.scale << " x");
        std::vector<double> x;
        for (const double v : base) x.push_back(t.shift + t.scale * v);
        // A fixed reordering in place of a random shuffle, so a failure can be reproduced.
        std::reverse(x.begin(), x.end());
        std::rotate(x.begin(), x.begin() + 13, x.end());
        const ShapiroWilkResult result = shapiro_wilk(x);
        EXPECT_NEAR(result.w, reference.w, 1e-12);
        EXPECT_NEAR(result.p_value, reference.p_value, 1e-10);
    }
}

TEST(ShapiroWilk, NoAnswerForUnsuitableSamples) {
    // Two and 5001 values lie just outside the accepted sizes; 3 and 5000 are answered in the
    // tests above. Equal values have no spread, which would leave W as 0 / 0.
    const struct {
        const char* name;
        std::vector<double> x;
    } cases[] = {
        {"empty", {}},
        {"two values", {1.0, 2.0}},
        {"5001 values", sines(5001)},
        {"all equal", {4.0, 4.0, 4.0, 4.0}},
        {"a not-a-number", {1.0, nan, 2.0, 3.0}},
        {"an infinity", {1.0, 2.0, inf, 3.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapiroWilkResult result = shapiro_wilk(c.x);
        EXPECT_TRUE(std::isnan(result.w));
        EXPECT_TRUE(std::isnan(result.p_value));
    }
}

// One value far from a tight cluster drives W towards its minimum; the
// P-value must stay a probability rather than fail at the edge of the
// small-sample transformation.
TEST(ShapiroWilk, OutliersGiveValidSmallPValues) {
    for (const int n : {4, 5, 8, 11, 12, 60}) {
        SCOPED_TRACE(n);
        std::vector<double> x(static_cast<std::size_t>(n - 1), 0.0);
        // The tiny offset keeps the cluster from being entirely constant: n = 4 gives {1e-9, 0, 0,
        // 1}.
        x[0] = 1e-9;
        x.push_back(1.0);
        const ShapiroWilkResult result = shapiro_wilk(x);
        EXPECT_GT(result.w, 0.0);
        EXPECT_LT(result.w, 0.8);
        EXPECT_GE(result.p_value, 0.0);
        EXPECT_LT(result.p_value, 0.01);
    }
}

}  // namespace
}  // namespace tarnek
