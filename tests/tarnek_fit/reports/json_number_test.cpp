// The text of a number in JSON against std::to_chars: the same shortest
// digits, laid out plainly or with an exponent, over millions of doubles of
// every kind: random bits, the data's short decimals and their neighbours,
// integers, powers of ten and of two, the edges of the layouts, subnormals,
// zeros and the extremes.
//
// TARNEK_JSON_NUMBER_CHECKS sets how many random doubles of each kind are
// checked (2^17 by default), for a long run by hand.

#include "tarnek_fit/reports/json_number.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tarnek_fit/reports/short_json_number.hpp"

namespace tarnek {
namespace {

// The layout written out the long way from std::to_chars's shortest
// scientific text: plain while the point, as in 0.DIGITS x 10^point, is in
// [-3, 15], with ".0" after an integer; the scientific text beyond.
std::string expected_text(double value) {
    if (value == 0.0) return std::signbit(value) ? "-0.0" : "0.0";
    std::array<char, 64> buffer{};
    const char* const end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific).ptr;
    const std::string scientific(static_cast<const char*>(buffer.data()), end);
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (scientific[i] >= '0' && scientific[i] <= '9') digits += scientific[i];
    const int point = std::stoi(scientific.substr(e + 1)) + 1;
    if (point < -3 || point > 15) return scientific;
    const auto length = static_cast<int>(digits.size());
    std::string text(value < 0.0 ? 1 : 0, '-');
    if (point <= 0) {
        text.append("0.").append(static_cast<std::size_t>(-point), '0').append(digits);
    } else if (point >= length) {
        text.append(digits).append(static_cast<std::size_t>(point - length), '0').append(".0");
    } else {
        text.append(digits, 0, static_cast<std::size_t>(point))
            .append(".")
            .append(digits, static_cast<std::size_t>(point));
    }
    return text;
}

std::size_t random_checks() {
    const char* const count = std::getenv("TARNEK_JSON_NUMBER_CHECKS");
    return count ? std::strtoull(count, nullptr, 10) : std::size_t{1} << 17;
}

// Checks both signs of `value`, and counts the mismatches, reporting the
// first few.
class Checker {
public:
    void check(double value) {
        for (const double signed_value : {value, -value}) {
            if (!std::isfinite(signed_value)) continue;
            std::array<char, json_number_room> text{};
            const std::string written(text.data(), write_json_number(text.data(), signed_value));
            const std::string expected = expected_text(signed_value);
            ++checked_;
            if (written != expected && ++mismatches_ <= 10)
                ADD_FAILURE() << "bits " << std::bit_cast<std::uint64_t>(signed_value) << ": wrote " << written
                              << ", expected " << expected;
        }
    }
    // The double and its neighbours `steps` places either side.
    void check_around(double value, int steps) {
        double below = value, above = value;
        check(value);
        for (int i = 0; i < steps; ++i) {
            below = std::nextafter(below, -std::numeric_limits<double>::infinity());
            above = std::nextafter(above, std::numeric_limits<double>::infinity());
            check(below);
            check(above);
        }
    }
    std::size_t checked() const { return checked_; }

private:
    std::size_t checked_ = 0;
    std::size_t mismatches_ = 0;
};

TEST(JsonNumber, TheShortestDigitsOfStdToCharsLaidOut) {
    const std::size_t count = random_checks();
    Checker checker;
    std::mt19937_64 random(20261225);

    // Zeros, the extremes, and the smallest and largest subnormals.
    for (const double value :
         {0.0, std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
          std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min() - 0x1p-1074})
        checker.check_around(value, 4);

    // Random bit patterns, and random subnormals.
    std::uniform_int_distribution<std::uint64_t> bits;
    for (std::size_t i = 0; i < count; ++i) {
        checker.check(std::bit_cast<double>(bits(random)));
        checker.check(std::bit_cast<double>(bits(random) & ((std::uint64_t{1} << 52) - 1)));
    }

    // Magnitudes of the data, long-digited: spread evenly over the
    // exponents from 1e-9 to 1e18.
    std::uniform_real_distribution<double> exponent(-9.0, 18.0);
    for (std::size_t i = 0; i < count; ++i) checker.check(std::pow(10.0, exponent(random)));

    // Short decimals, as data files and options hold them (0.005, 0.95,
    // 12.25, 1e-05, 123456789.012345), read as a reader would, and their
    // neighbours, which are long-digited but lie next to them.
    std::uniform_int_distribution<int> digit_count(1, 17), place(-12, 18);
    for (std::size_t i = 0; i < count; ++i) {
        std::string text;
        const int digits = digit_count(random);
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + (d == 0 ? 1 + random() % 9 : random() % 10));
        text.append("e").append(std::to_string(place(random)));
        checker.check_around(std::strtod(text.c_str(), nullptr), 2);
    }

    // Integers: all the small ones, and random ones of every length, up past
    // 2^53.
    for (int n = 0; n <= 100000; ++n) checker.check(n);
    std::uniform_int_distribution<int> bit_count(1, 64);
    for (std::size_t i = 0; i < count; ++i) {
        const int width = bit_count(random);
        const std::uint64_t n = bits(random) >> (64 - width);
        checker.check_around(static_cast<double>(n), 1);
    }

    // Every power of ten a double comes near, and every power of two, with
    // their neighbours: the places where a text's length or layout changes,
    // and the edges of the window of short magnitudes.
    for (int p = -324; p <= 308; ++p)
        checker.check_around(std::strtod(std::string("1e").append(std::to_string(p)).c_str(), nullptr), 8);
    for (int p = -1074; p <= 1023; ++p) checker.check_around(std::ldexp(1.0, p), 8);
    for (const double edge : {least_plain_magnitude, beyond_plain_magnitude, 1e-4, 1e15, 1e16})
        checker.check_around(edge, 1000);

    EXPECT_GT(checker.checked(), 12 * count);
}

// The short path is the one taken for the data's short numbers, and only
// for them.
TEST(JsonNumber, ShortDecimalsAreFoundWithoutTheSearchForDigits) {
    const struct {
        double magnitude;
        std::optional<std::uint64_t> digits;
        int decimals;
    } cases[] = {
        {0.005, 5, 3},
        {0.95, 95, 2},
        {1000.0, 1000, 0},
        {12.25, 1225, 2},
        {0.000123, 123, 6},
        {123456789.012345, 123456789012345, 6},
        {0.1 + 0.2, std::nullopt, 0},
        {1.0 / 3.0, std::nullopt, 0},
        {0.9939000947145638, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const std::optional<ShortDecimal> found = short_decimal(c.magnitude);
        ASSERT_EQ(found.has_value(), c.digits.has_value()) << c.magnitude;
        if (!found) continue;
        // Found at the binade's count of decimals, with trailing zeros.
        std::uint64_t digits = found->digits;
        int decimals = found->decimals;
        while (decimals > 0 && digits % 10 == 0) {
            digits /= 10;
            --decimals;
        }
        EXPECT_EQ(digits, *c.digits) << c.magnitude;
        EXPECT_EQ(decimals, c.decimals) << c.magnitude;
    }
    // What is found, written.
    std::array<char, json_number_room> text{};
    for (const auto& [magnitude, written] : {std::pair{0.005, "0.005"},
                                             {0.95, "0.95"},
                                             {1000.0, "1000.0"},
                                             {0.000123, "0.000123"},
                                             {123456789.012345, "123456789.012345"}}) {
        const std::optional<ShortDecimal> found = short_decimal(magnitude);
        ASSERT_TRUE(found);
        EXPECT_EQ(std::string(text.data(), write_short_decimal(text.data(), *found)), written);
    }
}

}  // namespace
}  // namespace tarnek
