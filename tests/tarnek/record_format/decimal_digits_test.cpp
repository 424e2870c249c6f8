// The exact decimal views against a slow reference built on the full decimal
// expansion of a double (every double has at most 767 significant digits),
// printed by the C library's printf, which writes every digit exactly, and
// read back through strtod: neither shares code with std::to_chars or
// std::from_chars, on which the wide paths are built.

#include "tarnek/record_format/decimal_digits.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

// All significant digits of a > 0 and its exponent e: a = 0.digits x 10^e.
struct Expansion {
    std::string digits;
    int exponent = 0;
};

Expansion exact_expansion(double a) {
    char buffer[900];
    std::snprintf(buffer, sizeof buffer, "%.800e", a);
    const std::string text(buffer);
    const std::size_t e_at = text.find('e');
    Expansion expansion;
    expansion.digits = text.substr(0, 1) + text.substr(2, e_at - 2);
    expansion.exponent = std::atoi(text.c_str() + e_at + 1) + 1;
    while (expansion.digits.size() > 1 && expansion.digits.back() == '0') expansion.digits.pop_back();
    return expansion;
}

// The double nearest to a / 10^e + 0.5 x 10^-d, through a correctly rounded
// decimal-to-double conversion of the exact sum written out in full.
double reference_mantissa(const Expansion& expansion, int decimals) {
    std::string digits = expansion.digits;  // 0.digits
    const std::size_t place = static_cast<std::size_t>(decimals) + 1;
    if (digits.size() < place) digits.resize(place, '0');
    int carry = 5;
    for (std::size_t i = place; i-- > 0 && carry != 0;) {
        const int sum = (digits[i] - '0') + carry;
        digits[i] = static_cast<char>('0' + sum % 10);
        carry = sum / 10;
    }
    const std::string text = (carry != 0 ? "1." : "0.") + digits;
    return std::strtod(text.c_str(), nullptr);
}

double reference_mantissa(double a, int decimals) { return reference_mantissa(exact_expansion(a), decimals); }

void expect_digits_exact(double a) {
    const Expansion expansion = exact_expansion(a);
    std::string first19 = expansion.digits.substr(0, 19);
    first19.resize(19, '0');
    const DecimalDigits digits = decimal_digits(a);
    ASSERT_EQ(std::to_string(digits.leading), first19) << std::hexfloat << a;
    ASSERT_EQ(digits.exponent, expansion.exponent) << std::hexfloat << a;
    ASSERT_EQ(digits.inexact, expansion.digits.size() > 19) << std::hexfloat << a;
}

// Positive finite doubles of every kind: raw bit patterns (all exponents,
// subnormals included), the magnitudes reports show, and the neighbours of
// powers of ten, where the exponent is easiest to get wrong.
std::vector<double> sample_doubles(std::size_t random_count) {
    std::mt19937_64 random(20240521);
    std::vector<double> values;
    for (std::size_t i = 0; i < random_count; ++i) {
        double raw = std::bit_cast<double>(random() & 0x7FFFFFFFFFFFFFFFull);
        if (std::isfinite(raw) && raw > 0) values.push_back(raw);
        const double log_uniform = std::pow(10.0, std::uniform_real_distribution<double>(-12, 22)(random));
        values.push_back(log_uniform);
        values.push_back(std::uniform_real_distribution<double>(0.0, 1000.0)(random) + 0.0005);
    }
    for (int k = -323; k <= 308; ++k) {
        const double power = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
        values.push_back(power);
        values.push_back(std::nextafter(power, 0.0));
        values.push_back(std::nextafter(power, std::numeric_limits<double>::infinity()));
    }
    values.push_back(std::numeric_limits<double>::max());
    values.push_back(std::numeric_limits<double>::denorm_min());
    values.push_back(std::numeric_limits<double>::min());
    values.push_back(9007199254740993.0);
    values.push_back(0.5);
    values.push_back(1.25);
    values.push_back(99999999999999999999.0);
    return values;
}

TEST(DecimalDigits, FirstNineteenDigitsAreExactlyTruncated) {
    for (double a : sample_doubles(30000)) expect_digits_exact(a);
}

TEST(DecimalDigits, RoundedMantissaIsTheDoubleNearestTheExactSum) {
    std::mt19937 random(7);
    for (double a : sample_doubles(1500)) {
        const int exponent = decimal_digits(a).exponent;
        for (int decimals : {0, 1, 5, 6, 7, 18, 19, 25}) {
            ASSERT_EQ(rounded_mantissa(a, exponent, decimals), reference_mantissa(a, decimals))
                << std::hexfloat << a << " d=" << decimals;
        }
        const int wide = std::uniform_int_distribution<int>(0, 255)(random);
        ASSERT_EQ(rounded_mantissa(a, exponent, wide), reference_mantissa(a, wide))
            << std::hexfloat << a << " d=" << wide;
    }
}

// With d = 0 the half unit is 0.5 and the sum can fall exactly halfway
// between two doubles; it goes to the even one.
TEST(DecimalDigits, RoundedMantissaBreaksExactTiesToEven) {
    const double step = std::ldexp(1.0, -53);
    EXPECT_EQ(rounded_mantissa(0.5 + step, 0, 0), 1.0);
    EXPECT_EQ(rounded_mantissa(0.5 + 3 * step, 0, 0), 1.0 + 4 * step);
}

// Values beyond the 128-bit scalings: magnitudes above 10^19 and below
// 10^-9, subnormals, powers of two and the exact 10^k and 5 x 10^k (whose
// expansions end early: the zeros to_chars may print after them are not
// digits), and the extremes of the range.
std::vector<double> far_magnitudes(std::size_t random_count, int power_of_two_step) {
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> huge(19.3, 308.25);
    std::uniform_real_distribution<double> tiny(-307.5, -9.3);
    std::vector<double> values;
    for (std::size_t i = 0; i < random_count; ++i) {
        const double above = std::pow(10.0, huge(random));
        if (std::isfinite(above)) values.push_back(above);
        values.push_back(std::pow(10.0, tiny(random)));
        values.push_back(std::bit_cast<double>(random() % (std::uint64_t{1} << 52) + 1));  // subnormal
    }
    for (int k = -1074; k <= 1023; k += power_of_two_step) values.push_back(std::ldexp(1.0, k));
    for (int k = 0; k <= 22; ++k) {
        values.push_back(std::strtod(("1e" + std::to_string(k)).c_str(), nullptr));
        values.push_back(std::strtod(("5e" + std::to_string(k)).c_str(), nullptr));
    }
    const double largest = std::numeric_limits<double>::max();
    const double smallest = std::numeric_limits<double>::denorm_min();
    const double normal = std::numeric_limits<double>::min();
    for (double extreme : {largest, std::nextafter(largest, 0.0), smallest, 2 * smallest, normal - smallest, normal}) {
        values.push_back(extreme);
    }
    return values;
}

// The decimals the editing uses and the far end of what it allows.
std::vector<int> decimals_to_check() {
    std::vector<int> decimals;
    for (int d = 0; d <= 30; ++d) decimals.push_back(d);
    for (int d = 100; d <= 255; ++d) decimals.push_back(d);
    return decimals;
}

void expect_mantissa_exact(double a, const Expansion& expansion, int decimals) {
    ASSERT_EQ(rounded_mantissa(a, expansion.exponent, decimals), reference_mantissa(expansion, decimals))
        << std::hexfloat << a << " d=" << decimals;
}

TEST(DecimalDigits, FarMagnitudesHaveTheirExactDigits) {
    for (double a : far_magnitudes(3000, 1)) expect_digits_exact(a);
}

// Far magnitudes whose digits 20 to 25 are all zeros, or all nines with a
// 5 or more after them: rounded to 25 digits both show zeros there, though
// only the first truncate to the 19 digits in front.
TEST(DecimalDigits, FarMagnitudesWithZerosOrNinesAfterTheNineteenthDigit) {
    const struct {
        std::uint64_t significand;
        int power;
    } cases[] = {
        {5325839954839914, 74},  {6719719876405291, 77},  {8458600148526264, -86},
        {5286625092828915, -87}, {6343950111394698, -88},  // then zeros
        {5355312388910086, 74},  {6631720553282209, 77},  {8247646014910150, -86},
        {7993479314376728, -87}, {6936154295810945, -88},  // then nines
    };
    for (const auto& c : cases) {
        const double a = std::ldexp(static_cast<double>(c.significand), c.power);
        const std::string beyond = exact_expansion(a).digits.substr(19, 6);
        ASSERT_TRUE(beyond == "000000" || beyond == "999999") << std::hexfloat << a << " " << beyond;
        expect_digits_exact(a);
    }
}

TEST(DecimalDigits, RoundedMantissaOfFarMagnitudesAtManyDecimals) {
    std::vector<double> values = far_magnitudes(200, 9);
    std::mt19937_64 random(23);
    std::uniform_real_distribution<double> usual(-9, 19);
    for (int i = 0; i < 60; ++i) values.push_back(std::pow(10.0, usual(random)));
    for (double a : values) {
        const Expansion expansion = exact_expansion(a);
        for (int decimals : decimals_to_check()) expect_mantissa_exact(a, expansion, decimals);
    }
}

// a = N x 2^-j with N odd ends in the digit 5 at 10^-j, so it has exactly
// d + 1 significant digits for one j: a / 10^e is then halfway between two
// d-decimal values, and its neighbours fall just either side. The half unit
// carries through the 5 (and through any nines before it) or stops short.
TEST(DecimalDigits, RoundedMantissaAtDecimalTiesAndTheirNeighbours) {
    std::mt19937_64 random(29);
    for (int decimals : decimals_to_check()) {
        int ties = 0;
        for (int attempt = 0; attempt < 400 && ties < 3; ++attempt) {
            const int bits = std::uniform_int_distribution<int>(1, 53)(random);
            const std::uint64_t n = (random() >> (64 - bits)) | 1 | (std::uint64_t{1} << (bits - 1));
            // Each step of j adds a digit at the end and removes at most one in front.
            const double n_digits = std::log10(static_cast<double>(n));
            const int guess = static_cast<int>((decimals - n_digits) / std::log10(5.0));
            for (int j = std::max(1, guess - 3); j <= guess + 3; ++j) {
                const double tie = std::ldexp(static_cast<double>(n), -j);
                if (exact_expansion(tie).digits.size() != static_cast<std::size_t>(decimals) + 1) continue;
                for (double a : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)}) {
                    expect_mantissa_exact(a, exact_expansion(a), decimals);
                }
                ++ties;
                break;
            }
        }
        ASSERT_EQ(ties, 3) << "too few ties at d=" << decimals;
    }
}

// a = N x 2^-(54+k) with N x 5^k odd in [0.1, 0.5) x 2^54: then a / 10^-k
// + 0.5 has its last bit at 2^-54 in [0.5, 1), exactly halfway between two
// doubles, while a itself has far more than 19 digits.
TEST(DecimalDigits, RoundedMantissaBreaksTiesBetweenDoublesToEvenBelowOne) {
    std::mt19937_64 random(31);
    for (int k = 0; k <= 21; ++k) {
        std::uint64_t five_to_k = 1;
        for (int i = 0; i < k; ++i) five_to_k *= 5;
        const std::uint64_t low = (std::uint64_t{1} << 54) / 10 / five_to_k + 1;
        const std::uint64_t high = ((std::uint64_t{1} << 53) - 1) / five_to_k;
        for (int i = 0; i < 20; ++i) {
            std::uint64_t n = std::uniform_int_distribution<std::uint64_t>(low, high)(random) | 1;
            if (n > high) n -= 2;
            const double a = std::ldexp(static_cast<double>(n), -54 - k);
            const Expansion expansion = exact_expansion(a);
            ASSERT_EQ(expansion.exponent, -k) << std::hexfloat << a;
            expect_mantissa_exact(a, expansion, 0);
        }
    }
}

}  // namespace
}  // namespace tarnek
