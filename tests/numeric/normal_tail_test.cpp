#include "numeric/normal_tail.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarnek {
namespace {

// The density factor 0.398942280385 falls short of 1/sqrt(2 pi) from the tenth
// digit on, and the densities below carry that shortfall.
struct TailCase {
    double z;
    double p;
    double q;
    double pdf;
    double tolerance;  // absolute, on p, q and pdf
};

TEST(NormalTail, KnownAreasAndDensities) {
    const TailCase cases[] = {
        {0.0, 0.5, 0.5, 0.398942280385, 0.0},
        {1.0, 0.841344746072, 0.158655253928, 0.241970724509, 1e-12},
        {-1.0, 0.158655253928, 0.841344746072, 0.241970724509, 1e-12},
        {2.0, 1.0 - 0.0227501319490, 0.0227501319490, 0.0539909665110, 1e-12},
        {3.0, 1.0 - 0.00134989803163, 0.00134989803163, 0.00443184841176, 1e-13},
        {12.71, 1.0, 0.0, 0.0, 0.0},
        {-13.0, 0.0, 1.0, 0.0, 0.0},
        {std::numeric_limits<double>::infinity(), 1.0, 0.0, 0.0, 0.0},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(c.z);
        double p = -1.0;
        double q = -1.0;
        double pdf = -1.0;
        normal_tail(c.z, p, q, pdf);
        EXPECT_NEAR(c.p, p, c.tolerance);
        EXPECT_NEAR(c.q, q, c.tolerance);
        EXPECT_NEAR(c.pdf, pdf, c.tolerance);
    }
}

// 12.7 itself is still computed; just beyond, the tail is exactly zero.
TEST(NormalTail, CutOffAtTwelvePointSeven) {
    double p = -1.0;
    double q = -1.0;
    double pdf = -1.0;
    normal_tail(12.7, p, q, pdf);
    EXPECT_NEAR(2.956485E-37, q, 1e-6 * 2.956485E-37);
    EXPECT_EQ(1.0, p);
    EXPECT_GT(pdf, 0.0);

    const double minus = -12.7;
    normal_tail(minus, p, q, pdf);
    EXPECT_NEAR(2.956485E-37, p, 1e-6 * 2.956485E-37);
    EXPECT_EQ(1.0, q);
}

// Both formulas meet at 1.28, which still takes the first; the tail is
// continuous there to the accuracy of the approximations.
TEST(NormalTail, BoundaryBetweenTheApproximations) {
    const double below = 1.28;
    const double above = std::nextafter(1.28, 2.0);
    double p = 0.0;
    double q_below = 0.0;
    double q_above = 0.0;
    double pdf = 0.0;
    normal_tail(below, p, q_below, pdf);
    normal_tail(above, p, q_above, pdf);
    EXPECT_NEAR(0.100272567954, q_below, 1e-11);
    EXPECT_NEAR(q_below, q_above, 1e-9);
}

TEST(NormalTail, TailsAddToExactlyOne) {
    for (int step = -1400; step <= 1400; ++step) {
        const double z = step / 100.0 + 0.003;
        double p = -1.0;
        double q = -1.0;
        double pdf = -1.0;
        normal_tail(z, p, q, pdf);
        EXPECT_EQ(1.0, p + q) << "z = " << z;
        EXPECT_GE(pdf, 0.0);
    }
}

TEST(NormalTail, NotANumberLeavesTheLowerTailAsItWas) {
    const double z = std::numeric_limits<double>::quiet_NaN();
    double p = 0.25;
    double q = -1.0;
    double pdf = -1.0;
    normal_tail(z, p, q, pdf);
    EXPECT_EQ(0.25, p);
    EXPECT_TRUE(std::isnan(q));
    EXPECT_TRUE(std::isnan(pdf));
}

}  // namespace
}  // namespace tarnek
