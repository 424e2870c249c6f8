#include "core/numeric/real_cubic.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

struct CubicCase {
    const char* what;
    double a, b, c, d;
    std::vector<double> roots;  // ascending, a double root twice
    double tolerance;           // relative to the root's size, or absolute below 1
};

void expect_roots(const CubicCase& c) {
    SCOPED_TRACE(c.what);
    const RealRoots found = real_cubic_roots(c.a, c.b, c.c, c.d);
    ASSERT_EQ(found.count, static_cast<int>(c.roots.size()));
    for (std::size_t i = 0; i < c.roots.size(); ++i)
        EXPECT_NEAR(found.values[i], c.roots[i], c.tolerance * std::max(1.0, std::fabs(c.roots[i]))) << i;
}

TEST(RealCubic, RootsOfCubicsOfEveryShape) {
    const CubicCase cases[] = {
        {"three real roots", 1.0, -6.0, 11.0, -6.0, {1.0, 2.0, 3.0}, 1.0E-15},
        {"three real roots, negative leading coefficient", -2.0, 0.0, 2.0, 0.0, {-1.0, 0.0, 1.0}, 1.0E-15},
        // The coefficients' rounding alone moves these roots by about 1E-10.
        {"roots close together", 1.0, -3.0, 3.0 - 1.0E-6, -(1.0 - 1.0E-6), {1.0 - 1.0E-3, 1.0, 1.0 + 1.0E-3}, 1.0E-9},
        {"a double root", 1.0, 0.0, -3.0, 2.0, {-2.0, 1.0, 1.0}, 1.0E-7},
        {"a double root at 0", 1.0, -1.0, 0.0, 0.0, {0.0, 0.0, 1.0}, 1.0E-7},
        {"a triple root", 1.0, -3.0, 3.0, -1.0, {1.0, 1.0, 1.0}, 1.0E-5},
        {"one real root", 1.0, 0.0, 1.0, 1.0, {-0.6823278038280193}, 1.0E-15},
        {"one real root, the pair far from the axis", 1.0, -1.0, 100.0, -100.0, {1.0}, 1.0E-15},
        {"x^3 = 0", 3.0, 0.0, 0.0, 0.0, {0.0, 0.0, 0.0}, 0.0},
        {"leading coefficient 0: a quadratic", 0.0, 1.0, -3.0, 2.0, {1.0, 2.0}, 1.0E-15},
        {"a quadratic with no real roots", 0.0, 1.0, 0.0, 1.0, {}, 0.0},
        {"a quadratic with roots of very different size", 0.0, 1.0, -1.0E8, 1.0, {1.0E-8, 1.0E8}, 1.0E-15},
        {"a linear equation", 0.0, 0.0, 4.0, -2.0, {0.5}, 0.0},
        {"no equation", 0.0, 0.0, 0.0, 5.0, {}, 0.0},
        {"every x a root", 0.0, 0.0, 0.0, 0.0, {}, 0.0},
    };
    for (const CubicCase& c : cases) expect_roots(c);
}

// The same cubics with coefficients and roots far from 1: (x - s)(x - 2s)(x - 3s)
// times t, and one real root of s x^3 = 1 scaled.
TEST(RealCubic, RootsDoNotDependOnTheScale) {
    for (const double s : {1.0E-100, 1.0E-20, 1.0E20, 1.0E100}) {
        for (const double t : {1.0E-200, 1.0, 1.0E200}) {
            const std::string what = "s " + std::to_string(std::log10(s)) + " t " + std::to_string(std::log10(t));
            SCOPED_TRACE(what);
            const RealRoots found = real_cubic_roots(t, -6.0 * s * t, 11.0 * s * s * t, -6.0 * s * s * s * t);
            // s^3 t may underflow or overflow; the roots are then unobtainable.
            if (!std::isnormal(s * s * s * t)) continue;
            ASSERT_EQ(found.count, 3);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(found.values[i] / s, i + 1.0, 1.0E-14);
        }
    }
}

TEST(RealCubic, ATinyLeadingCoefficientGivesAHugeRootBesideTheQuadratics) {
    // 1E-12 x^3 + x^2 - 3x + 2: roots near 1 and 2, and one near -1E12.
    const RealRoots found = real_cubic_roots(1.0E-12, 1.0, -3.0, 2.0);
    ASSERT_EQ(found.count, 3);
    EXPECT_NEAR(found.values[0] / -1.0E12, 1.0, 1.0E-11);
    EXPECT_NEAR(found.values[1], 1.0, 1.0E-11);
    EXPECT_NEAR(found.values[2], 2.0, 1.0E-11);
    // A root beyond the largest double is left out.
    const RealRoots huge = real_cubic_roots(1.0E-300, 1.0E100, -3.0E100, 2.0E100);
    ASSERT_EQ(huge.count, 2);
    EXPECT_NEAR(huge.values[0], 1.0, 1.0E-15);
    EXPECT_NEAR(huge.values[1], 2.0, 1.0E-15);
}

TEST(RealCubic, NotANumberGivesNoRoots) {
    EXPECT_EQ(real_cubic_roots(std::nan(""), 1.0, 1.0, 1.0).count, 0);
    EXPECT_EQ(real_cubic_roots(1.0, 1.0, HUGE_VAL, 1.0).count, 0);
}

}  // namespace
}  // namespace tarnek
