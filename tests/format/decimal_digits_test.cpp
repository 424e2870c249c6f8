// The exact decimal views against a slow reference built on the full decimal
// expansion of a double (every double has at most 767 significant digits).

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "format/decimal_digits.hpp"

namespace tarnek {
namespace {

// All significant digits of a > 0 and its exponent e: a = 0.digits x 10^e.
struct Expansion {
    std::string digits;
    int exponent = 0;
};

Expansion exact_expansion(double a) {
    char buffer[900];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific, 800);
    const std::string text(buffer, result.ptr);
    const std::size_t e_at = text.find('e');
    Expansion expansion;
    expansion.digits = text.substr(0, 1) + text.substr(2, e_at - 2);
    expansion.exponent = std::atoi(text.c_str() + e_at + 1) + 1;
    while (expansion.digits.size() > 1 && expansion.digits.back() == '0') expansion.digits.pop_back();
    return expansion;
}

// The double nearest to a / 10^e + 0.5 x 10^-d, through a correctly rounded
// decimal-to-double conversion of the exact sum written out in full.
double reference_mantissa(double a, int decimals) {
    const Expansion expansion = exact_expansion(a);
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

}  // namespace
}  // namespace tarnek
