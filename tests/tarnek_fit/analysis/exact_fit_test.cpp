/*
 * Checks when a curve passes through data exactly and where along K it does so: at one finite K,
 * at every K, only in a limit, or nowhere. A single table of cases feeds two tests, one on the
 * data as written and one with concentrations and rates rescaled, which must reach the same
 * verdicts. A further test recovers the K its data were made from. The table is built anew on each
 * call and the rescaling works on copies, so the tests share no state.
 */
#include "tarnek_fit/analysis/exact_fit.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek::testing {
namespace {

// One data set and the verdict expected of it. `conc` and `rate` are parallel: entry i of both is
// one observation.
struct ExactFitCase {
    const char* what;
    SeriesCurve curve;
    std::vector<double> conc;
    std::vector<double> rate;
    std::optional<ExactFitPlace> place;  // none: no exact fit
};

// The saturating curve itself, B g with g = c / (K + c). It reaches half of b at c = k: mm(0.15,
// 0.05, 0.05) is 0.075.
double mm(double b, double k, double c) { return b * c / (k + c); }

std::vector<ExactFitCase> cases() {
    const std::vector<double> three{0.01, 0.1, 1.0};
    const std::vector<double> four{0.01, 0.05, 0.2, 1.0};
    // At a fixed K the curves are linear in their coefficients: two for A - B g, three for a + s c
    // - B g, one for B g. As many distinct concentrations as coefficients fit at every K, and one
    // more can settle K. For B g through (0.1, 0.5) and (1.0, 1.0) the ratio 0.5 lies between 0.1
    // and 1, and 0.1 (K + 1) = 0.5 (K + 0.1) gives K = 0.125.
    return {
        {"A - B g through three points of such a curve",
         SeriesCurve::total_less_curve,
         three,
         {1.0 - mm(0.15, 0.05, 0.01), 1.0 - mm(0.15, 0.05, 0.1), 1.0 - mm(0.15, 0.05, 1.0)},
         ExactFitPlace::finite_k},
        {"A - B g cannot bend back: a V has no exact fit",
         SeriesCurve::total_less_curve,
         three,
         {1.0, 0.9, 1.0},
         std::nullopt},
        {"A - B g through two points at every K",
         SeriesCurve::total_less_curve,
         {0.1, 1.0},
         {0.95, 0.9},
         ExactFitPlace::every_k},
        {"two rates at one concentration disagree",
         SeriesCurve::total_less_curve,
         {0.1, 0.1},
         {0.95, 0.9},
         std::nullopt},
        {"a + s c - B g through four points of such a curve",
         SeriesCurve::line_less_curve,
         four,
         {0.9 + 0.1 * 0.01 - mm(0.2, 0.1, 0.01), 0.9 + 0.1 * 0.05 - mm(0.2, 0.1, 0.05),
          0.9 + 0.1 * 0.2 - mm(0.2, 0.1, 0.2), 0.9 + 0.1 * 1.0 - mm(0.2, 0.1, 1.0)},
         ExactFitPlace::finite_k},
        {"a + s c - B g through three points at every K",
         SeriesCurve::line_less_curve,
         three,
         {1.0, 0.9, 1.05},
         ExactFitPlace::every_k},
        {"a + s c - B g: a zigzag of four has no exact fit",
         SeriesCurve::line_less_curve,
         four,
         {1.0, 0.9, 1.0, 0.9},
         std::nullopt},
        // B g through (c1, r1), (c2, r2), c1 < c2: r1 / r2 = g1 / g2 lies
        // between c1 / c2 (K -> infinity) and 1 (K -> 0).
        {"B g through two points with a ratio between",
         SeriesCurve::curve,
         {0.1, 1.0},
         {0.5, 1.0},
         ExactFitPlace::finite_k},
        {"B g: a ratio above 1 is no curve", SeriesCurve::curve, {0.1, 1.0}, {1.2, 1.0}, std::nullopt},
        {"B g: a ratio below c1 / c2 is no curve", SeriesCurve::curve, {0.1, 1.0}, {0.05, 1.0}, std::nullopt},
        {"B g through one point at every K", SeriesCurve::curve, {0.5}, {0.3}, ExactFitPlace::every_k},
        {"B g: a straight line through the origin is the limit K -> infinity",
         SeriesCurve::curve,
         {0.1, 1.0},
         {0.02, 0.2},
         ExactFitPlace::k_to_infinity},
        {"B g: equal rates are the plateau K -> 0",
         SeriesCurve::curve,
         {0.1, 1.0},
         {0.3, 0.3},
         ExactFitPlace::k_to_zero},
        {"more observations than one beyond the columns are left to the fits",
         SeriesCurve::curve,
         {0.1, 0.2, 0.5, 1.0},
         {mm(0.2, 0.1, 0.1), mm(0.2, 0.1, 0.2), mm(0.2, 0.1, 0.5), mm(0.2, 0.1, 1.0)},
         std::nullopt},
        {"no observations", SeriesCurve::curve, {}, {}, ExactFitPlace::every_k},
    };
}

TEST(ExactFit, DecidedByTheDataNotByTheCount) {
    for (const ExactFitCase& c : cases()) {
        const std::optional<ExactFit> found = exact_fit(c.curve, c.conc, c.rate);
        // Fatal, so that `*c.place` below is read only when the case does expect a place.
        ASSERT_EQ(found.has_value(), c.place.has_value()) << c.what;
        if (found) {
            EXPECT_EQ(found->place, *c.place) << c.what;
        }
    }
}

TEST(ExactFit, FindsTheKOfAnIsolatedExactFit) {
    const double k = 0.05;
    const std::vector<double> conc{0.01, 0.1, 1.0};
    std::vector<double> rate;
    for (const double c : conc) rate.push_back(1.0 - mm(0.15, k, c));
    const std::optional<ExactFit> found = exact_fit(SeriesCurve::total_less_curve, conc, rate);
    ASSERT_TRUE(found && found->place == ExactFitPlace::finite_k);
    // `log_k` is a natural logarithm, so the tolerance is in effect a relative one on K, about one
    // part in 1e9.
    EXPECT_NEAR(found->log_k, std::log(k), 1.0E-9);
}

// Multiplying concentrations by s multiplies the fitting K by s, and dividing rates divides the
// linear coefficients, so the kind of place cannot change. This holds in the code only if its
// tolerances are relative to the data: at 1e6 the rate 0.5 becomes 5e-7 while the concentration
// 0.1 becomes 1e5.
TEST(ExactFit, DoesNotDependOnTheScaleOfTheData) {
    for (const ExactFitCase& c : cases()) {
        for (const double scale : {1.0E-6, 1.0E+6}) {
            std::vector<double> conc = c.conc, rate = c.rate;
            for (double& x : conc) x *= scale;
            for (double& y : rate) y /= scale;
            const std::optional<ExactFit> found = exact_fit(c.curve, conc, rate);
            ASSERT_EQ(found.has_value(), c.place.has_value()) << c.what << " scaled by " << scale;
            if (found) {
                EXPECT_EQ(found->place, *c.place) << c.what << " scaled by " << scale;
            }
        }
    }
}

}  // namespace
}  // namespace tarnek::testing
