#include "core/numeric/normal_tail.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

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
        const NormalTail areas = normal_tail(c.z);
        EXPECT_NEAR(c.p, areas.p, c.tolerance);
        EXPECT_NEAR(c.q, areas.q, c.tolerance);
        EXPECT_NEAR(c.pdf, areas.pdf, c.tolerance);
    }
}

// 12.7 itself is still computed; just beyond, the tail is exactly zero.
TEST(NormalTail, CutOffAtTwelvePointSeven) {
    const NormalTail plus = normal_tail(12.7);
    EXPECT_NEAR(2.956485E-37, plus.q, 1e-6 * 2.956485E-37);
    EXPECT_EQ(1.0, plus.p);
    EXPECT_GT(plus.pdf, 0.0);

    const NormalTail minus = normal_tail(-12.7);
    EXPECT_NEAR(2.956485E-37, minus.p, 1e-6 * 2.956485E-37);
    EXPECT_EQ(1.0, minus.q);
}

// Bit patterns worked out separately in double arithmetic (with the C library's
// exp). They pin every
// constant and the order of operations; 1.28 takes the first approximation,
// the next double above it the second (the two differ there by about 1.4E-12).
TEST(NormalTail, ExactBits) {
    struct Bits {
        double z;
        std::uint64_t p;
        std::uint64_t q;
        std::uint64_t pdf;
    };
    const Bits cases[] = {
        {-0.7, 0x3fcef8aa3a8d5be4, 0x3fe841d5715ca907, 0x3fd3fbf7ebf359e3},
        {1.28, 0x3fecca912efebf89, 0x3fb9ab76880a03b8, 0x3fc6822b29176c36},
        {std::nextafter(1.28, 2.0), 0x3fecca912efeeff4, 0x3fb9ab7688088064, 0x3fc6822b29176c33},
        {3.0, 0x3feff4f10f033d4e, 0x3f561de1f985642c, 0x3f7227213fd44066},
        {-5.5, 0x3e5463cfa9c55354, 0x3feffffff5ce182b, 0x3e7ce8ec391fec24},
        {12.7, 0x3ff0000000000000, 0x385926a7ab88acef, 0x389415fcc6f70dd4},
    };
    for (const Bits& c : cases) {
        SCOPED_TRACE(c.z);
        const NormalTail areas = normal_tail(c.z);
        EXPECT_EQ(c.p, std::bit_cast<std::uint64_t>(areas.p));
        EXPECT_EQ(c.q, std::bit_cast<std::uint64_t>(areas.q));
        EXPECT_EQ(c.pdf, std::bit_cast<std::uint64_t>(areas.pdf));
    }
}

TEST(NormalTail, TailsAddToExactlyOne) {
    for (int step = -1400; step <= 1400; ++step) {
        const double z = step / 100.0 + 0.003;
        const NormalTail areas = normal_tail(z);
        EXPECT_EQ(1.0, areas.p + areas.q) << "z = " << z;
        EXPECT_GE(areas.pdf, 0.0);
    }
}

TEST(NormalTail, NotANumberLeavesTheLowerTailAsItWas) {
    const double z = std::numeric_limits<double>::quiet_NaN();
    const NormalTail areas = normal_tail(z, NormalTail{0.25, -1.0, -1.0});
    EXPECT_EQ(0.25, areas.p);
    EXPECT_TRUE(std::isnan(areas.q));
    EXPECT_TRUE(std::isnan(areas.pdf));
    EXPECT_EQ(0.0, normal_tail(z).p);
}

}  // namespace
}  // namespace tarnek
