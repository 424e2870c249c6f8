#pragma once
// The text of a number with few digits (an integer, a concentration of
// 0.005, a level of 0.95) found without the search for the shortest digits:
// such a number is the nearest double to a decimal of at most 15 digits,
// and that decimal is its shortest text.

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace tarnek {

// Where the plain layout of write_json_number holds for every double: from
// 2^-13 (1.2e-4, past "0.0001") to below 2^49 (5.6e14, short of 1e15).
inline constexpr double least_plain_magnitude = 0x1p-13;
inline constexpr double beyond_plain_magnitude = 0x1p49;

// A magnitude's shortest digits as an integer, and how many of them stand
// after the point: the magnitude is the double nearest to digits / 10^decimals.
struct ShortDecimal {
    std::uint64_t digits;
    int decimals;
};

namespace short_decimal_tables {

inline constexpr int least_binary_exponent = -13, most_binary_exponent = 48;
static_assert(least_plain_magnitude == 0x1p-13 && beyond_plain_magnitude == 0x1p49);

inline constexpr std::array<double, 23> powers_of_ten = [] {
    std::array<double, 23> powers{};
    double power = 1.0;  // exact up to 10^22
    for (double& p : powers) {
        p = power;
        power *= 10.0;
    }
    return powers;
}();

// For a magnitude in [2^e, 2^(e+1)): the most decimals that keep every
// magnitude of the binade, scaled by 10^decimals, below 10^15, so that the
// scaled magnitude holds at most 15 digits and is far from 2^53.
inline constexpr auto decimals_of_binade = [] {
    std::array<int, most_binary_exponent - least_binary_exponent + 1> decimals{};
    for (int e = least_binary_exponent; e <= most_binary_exponent; ++e) {
        double top = 1.0;  // 2^(e+1), exactly
        for (int i = 0; i < e + 1; ++i) top *= 2.0;
        for (int i = 0; i > e + 1; --i) top /= 2.0;
        int k = 0;
        while (k + 1 < static_cast<int>(powers_of_ten.size()) && top * powers_of_ten[k + 1] <= 1e15) ++k;
        decimals[e - least_binary_exponent] = k;
    }
    return decimals;
}();

}  // namespace short_decimal_tables

// Why these digits are the shortest: two decimals of at most 15 digits
// are never nearest to the same normal double (10^15 < 2^52), so when the
// decimal found is nearest to the magnitude, no decimal of as few digits or
// fewer is, but itself; and among the decimals of that length it is the
// only one, whichever way ties between them would be settled.
//
// The shortest digits of `magnitude`, positive and in
// [least_plain_magnitude, beyond_plain_magnitude), when it is an integer or
// the nearest double to a decimal of at most 15 digits (but for the few such
// decimals whose 15th digit falls past the binade's window of digits).
// Nothing for the other magnitudes, whose digits std::to_chars finds. Inline:
// most magnitudes are not short, and are told so in a few instructions.
inline std::optional<ShortDecimal> short_decimal(double magnitude) {
    using namespace short_decimal_tables;
    // Below 2^49, so that it converts to a 64-bit integer.
    const auto whole = static_cast<std::int64_t>(magnitude);
    if (static_cast<double>(whole) == magnitude) return ShortDecimal{static_cast<std::uint64_t>(whole), 0};
    // The decimal nearest the magnitude at the binade's count of decimals,
    // kept when the magnitude is the double nearest to it. Such a decimal
    // lies within 0.18 of the scaled magnitude: within 10^15 * 2^-53 before
    // the scaling is rounded, and 1/16, half its ulp below 2^50, after; so it
    // is the integer nearest to the scaled magnitude, found in the rounding
    // of an addition. (Most magnitudes are not short, and the one comparison
    // at the end is then foreseen, where a test of the distance to the
    // integer first would fail or pass by chance.)
    const int binary_exponent = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52) - 1023;
    const int decimals = decimals_of_binade[static_cast<std::size_t>(binary_exponent - least_binary_exponent)];
    const double scale = powers_of_ten[static_cast<std::size_t>(decimals)];
    const double nearest = (magnitude * scale + 0x1p52) - 0x1p52;
    const auto digits = static_cast<std::int64_t>(nearest);
    if (static_cast<double>(digits) / scale != magnitude) return std::nullopt;
    return ShortDecimal{static_cast<std::uint64_t>(digits), decimals};
}

// Writes the text of a short decimal at `at`, which has room for
// json_number_room bytes, as write_json_number lays it out ("1000.0",
// "0.005", "0.0001234"), and returns the end of the text.
char* write_short_decimal(char* at, ShortDecimal decimal);

}  // namespace tarnek
