#include "tarnek_fit/analysis/inner_maximum.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace tarnek::testing {
namespace {

double objective(const SeriesQuadratics& q, double b) {
    return q.n12 * std::log(q.q12(b)) + q.n13 * std::log(q.q13(b));
}

// The smallest F on a dense grid of B, refined around the best point.
double grid_minimum(const SeriesQuadratics& q, double low, double high) {
    double best_b = low, best = objective(q, low);
    for (int i = 1; i <= 200000; ++i) {
        const double b = low + (high - low) * i / 200000.0;
        if (objective(q, b) < best) {
            best = objective(q, b);
            best_b = b;
        }
    }
    const double step = (high - low) / 200000.0;
    for (int i = -1000; i <= 1000; ++i) best = std::min(best, objective(q, best_b + step * i / 1000.0));
    return best;
}

struct InnerCase {
    const char* what;
    SeriesQuadratics q;
};

TEST(InnerMaximum, TwoVariancesTakeTheBestRootOfTheCubic) {
    // n12, n13, ee, eh, hh, rr, gr, gg
    const InnerCase cases[] = {
        {"one minimum", {16, 16, 0.3, -0.05, 0.4, 0.2, 0.15, 1.2}},
        // The 12C series wants B near 1, the 13C series near 0.01: F has
        // two minima, and the series with more observations wins.
        {"two minima, the 12C series' better", {30, 6, 1.0, -0.999, 1.0, 0.0101, 0.01, 1.0}},
        {"two minima, the 13C series' better", {6, 30, 1.0, -0.999, 1.0, 0.0101, 0.01, 1.0}},
        {"12C without B: a quadratic", {16, 16, 0.3, 0.0, 0.0, 0.2, 0.15, 1.2}},
    };
    for (const InnerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const InnerMaximum m = inner_maximum(LinkedModel::two_variances, c.q, RootPolish::newton);
        EXPECT_FALSE(m.unbounded);
        EXPECT_LE(objective(c.q, m.b), grid_minimum(c.q, -5.0, 5.0) + 1.0E-9);
        if (std::string(c.what).find("two minima") != std::string::npos) {
            EXPECT_NEAR(m.b, c.q.n12 > c.q.n13 ? 0.999 : 0.01, 0.01);
        }
        EXPECT_DOUBLE_EQ(m.q12, c.q.q12(m.b));
        EXPECT_DOUBLE_EQ(m.q13, c.q.q13(m.b));
    }
}

TEST(InnerMaximum, OneVarianceIsLeastSquaresOfBothSeries) {
    const SeriesQuadratics q{16, 16, 0.3, -0.05, 0.4, 0.2, 0.15, 1.2};
    const InnerMaximum m = inner_maximum(LinkedModel::one_variance, q, RootPolish::none);
    EXPECT_DOUBLE_EQ(m.b, (0.15 + 0.05) / (0.4 + 1.2));
    const double total = m.q12 + m.q13;
    EXPECT_LT(total, q.q12(m.b + 1.0E-6) + q.q13(m.b + 1.0E-6));
    EXPECT_LT(total, q.q12(m.b - 1.0E-6) + q.q13(m.b - 1.0E-6));
}

TEST(InnerMaximum, ASeriesFittedExactlyIsUnbounded) {
    // Q13(B) = 1 - 2 B + B^2 = (1 - B)^2 vanishes at B = 1.
    const SeriesQuadratics q{16, 16, 0.3, -0.05, 0.4, 1.0, 1.0, 1.0};
    const InnerMaximum m = inner_maximum(LinkedModel::two_variances, q, RootPolish::newton);
    // F runs to minus infinity at B = 1: the root lands there, or where Q13
    // is the rounding of its sums (of order one here) and no more.
    EXPECT_NEAR(m.b, 1.0, 1.0E-8);
    EXPECT_TRUE(m.unbounded || m.q13 < 4.0E-16) << m.q13;
}

}  // namespace
}  // namespace tarnek::testing
