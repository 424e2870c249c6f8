#include "tarnek/record_format/decimal_digits.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <system_error>

namespace tarnek {
namespace {

// a = significand * 2^exponent.
struct BinaryValue {
    std::uint64_t significand;
    int exponent;
};

BinaryValue binary_value(double a) {
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) return {fraction, -1074};
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// floor(x * log10(2)), exact for |x| <= 1200.
constexpr int floor_log10_pow2(int x) { return (x * 78913) >> 18; }

constexpr std::array<std::uint64_t, 28> powers_of_five = [] {
    std::array<std::uint64_t, 28> table{};
    std::uint64_t value = 1;
    for (auto& entry : table) {
        entry = value;
        value *= 5;
    }
    return table;
}();

constexpr std::uint64_t ten_to_19 = 10'000'000'000'000'000'000ull;

// A 128-bit unsigned value.
struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

Wide multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a_low = a & 0xFFFFFFFFu;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & 0xFFFFFFFFu;
    const std::uint64_t b_high = b >> 32;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t high_high = a_high * b_high;
    const std::uint64_t middle = (low_low >> 32) + (low_high & 0xFFFFFFFFu) + (high_low & 0xFFFFFFFFu);
    return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & 0xFFFFFFFFu)};
}

Wide shift_left(Wide value, int bits) {
    if (bits == 0) return value;
    if (bits >= 64) return {value.low << (bits - 64), 0};
    return {(value.high << bits) | (value.low >> (64 - bits)), value.low << bits};
}

Wide shift_right(Wide value, int bits, bool& dropped) {
    if (bits == 0) return value;
    if (bits >= 128) {
        dropped = dropped || value.high != 0 || value.low != 0;
        return {};
    }
    if (bits >= 64) {
        const int rest = bits - 64;
        const std::uint64_t mask = rest == 0 ? 0 : (std::uint64_t{1} << rest) - 1;
        dropped = dropped || value.low != 0 || (value.high & mask) != 0;
        return {0, value.high >> rest};
    }
    dropped = dropped || (value.low & ((std::uint64_t{1} << bits) - 1)) != 0;
    return {value.high >> bits, (value.low >> bits) | (value.high << (64 - bits))};
}

// floor(significand * 2^exponent * 10^scale) for 0 <= scale <= 27, known to
// be below 2^68: m * 5^scale stays below 2^116, the power of two is a shift.
Wide scaled_floor(BinaryValue value, int scale, bool& inexact) {
    const Wide product = multiply(value.significand, powers_of_five[scale]);
    const int shift = value.exponent + scale;
    if (shift >= 0) return shift_left(product, shift);
    return shift_right(product, -shift, inexact);
}

// value / 10 for a value below 2^68, with the remainder.
Wide divide_by_ten(Wide value, std::uint64_t& remainder) {
    const std::uint64_t upper = (value.high << 32) | (value.low >> 32);
    const std::uint64_t upper_quotient = upper / 10;
    const std::uint64_t lower = ((upper % 10) << 32) | (value.low & 0xFFFFFFFFu);
    remainder = lower % 10;
    return {0, (upper_quotient << 32) | (lower / 10)};
}

// value / divisor for a divisor below 2^32, with the remainder.
Wide divide_small(Wide value, std::uint32_t divisor, std::uint64_t& remainder) {
    const std::uint32_t chunks[4] = {
        static_cast<std::uint32_t>(value.high >> 32), static_cast<std::uint32_t>(value.high),
        static_cast<std::uint32_t>(value.low >> 32), static_cast<std::uint32_t>(value.low)};
    std::uint64_t quotient[4];
    std::uint64_t rest = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t current = (rest << 32) | chunks[i];
        quotient[i] = current / divisor;
        rest = current % divisor;
    }
    remainder = rest;
    return {(quotient[0] << 32) | quotient[1], (quotient[2] << 32) | quotient[3]};
}

// The rounded mantissa from the 19 leading digits when they settle it: the
// sum is (leading + 5 x 10^(18-d) + tail) / 10^19 with 0 <= tail < 1, and
// tail > 0 exactly when the digits are inexact. Returns 0 when the unknown
// tail could move the sum across a rounding boundary.
double rounded_mantissa_from_digits(const DecimalDigits& digits, int decimals) {
    constexpr std::uint32_t five_to_13 = 1220703125;
    constexpr std::uint32_t five_to_6 = 15625;
    constexpr std::uint64_t five_to_19 = 19073486328125;
    std::uint64_t half_unit = 5;
    for (int i = decimals; i < 18; ++i) half_unit *= 10;
    const std::uint64_t sum = digits.leading + half_unit;  // below 1.5 x 10^19
    // 2^52 <= floor(sum / 10^19 * 2^scale) < 2^53 for one of these two scales.
    const int sum_bits = static_cast<int>(std::bit_width(sum));
    for (int scale = 116 - sum_bits; scale <= 117 - sum_bits; ++scale) {
        // sum * 2^scale / 10^19 = (sum * 2^(scale - 19)) / 5^19
        const int shift = scale - 19;
        const Wide numerator = shift_left(Wide{0, sum}, shift);
        std::uint64_t low_remainder = 0;
        std::uint64_t high_remainder = 0;
        const Wide partial = divide_small(numerator, five_to_13, low_remainder);
        const Wide quotient = divide_small(partial, five_to_6, high_remainder);
        if (quotient.high != 0 || quotient.low < (std::uint64_t{1} << 52)) continue;
        const std::uint64_t remainder = low_remainder + five_to_13 * high_remainder;
        const std::uint64_t tail_width = digits.inexact ? std::uint64_t{1} << shift : 0;
        bool up = false;
        if (2 * remainder > five_to_19) {
            up = true;  // 5^19 is odd: never exactly halfway
        } else if (2 * (remainder + tail_width) > five_to_19) {
            return 0.0;
        }
        return std::ldexp(static_cast<double>(quotient.low + (up ? 1 : 0)), -scale);
    }
    return 0.0;
}

// The decimal exponent of a = significand * 2^exponent is this estimate or
// one more: 2^(bits - 1) <= a < 2^bits.
int decimal_exponent_estimate(BinaryValue value) {
    const int bits = value.exponent + static_cast<int>(std::bit_width(value.significand));
    return floor_log10_pow2(bits - 1) + 1;
}

// Every significant digit of a positive finite double:
// a = 0.d[0] d[1] ... d[count - 1] x 10^exponent with d = digits(), d[0] != '0'.
// The last digits may be zeros.
struct Expansion {
    // Room for to_chars' longest output, one place in: a double has at most
    // 767 significant digits, then comes "e-308".
    std::array<char, 800> text;
    int count = 0;
    int exponent = 0;

    const char* digits() const { return text.data() + 2; }
};

Expansion exact_expansion(double a) {
    BinaryValue value = binary_value(a);
    const int zeros = std::countr_zero(value.significand);
    value.significand >>= zeros;
    value.exponent += zeros;
    // With m odd and the decimal exponent E, the digits run from 10^(E-1)
    // down to 10^min(q, 0): E - min(q, 0) of them at most, so a precision of
    // one less prints them all and to_chars never has to round.
    const int precision = decimal_exponent_estimate(value) + std::max(0, -value.exponent);
    Expansion expansion;
    char* const first = expansion.text.data();
    // Written one place in, "d.ddd...e-xx"; the first digit then moves onto
    // the point so that all digits stand side by side.
    const auto written =
        std::to_chars(first + 1, first + expansion.text.size(), a, std::chars_format::scientific, precision);
    if (written.ec != std::errc{}) std::abort();  // the buffer is sized for the longest
    const bool point = first[2] == '.';
    expansion.count = point ? precision + 1 : 1;
    const char* const sign = (point ? first + 3 + precision : first + 2) + 1;  // after the 'e'
    int power = 0;
    std::from_chars(sign + 1, written.ptr, power);
    expansion.exponent = (*sign == '-' ? -power : power) + 1;
    first[2] = first[1];
    return expansion;
}

// The 19 leading digits of the exact expansion.
DecimalDigits truncated_digits(double a) {
    const Expansion expansion = exact_expansion(a);
    DecimalDigits result;
    result.exponent = expansion.exponent;
    const int kept = std::min(expansion.count, 19);
    for (int i = 0; i < 19; ++i) {
        const char digit = i < kept ? expansion.digits()[i] : '0';
        result.leading = result.leading * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    result.inexact = std::any_of(expansion.digits() + kept, expansion.digits() + expansion.count,
                                 [](char digit) { return digit != '0'; });
    return result;
}

// The 19 leading digits from `a` rounded to 25 significant digits, r, when
// that settles them. r lies within half a unit of its last digit from a, so
// unless r's digits 20 to 25 are all zero, a and r lie strictly between the
// same two 19-digit values: a truncates to r's first 19 digits and is not
// itself a 19-digit value. Settled is false otherwise (one case in a million,
// and every double with 19 or fewer digits).
struct ShortDigits {
    DecimalDigits digits;
    bool settled = false;
};

ShortDigits digits_from_short_print(double a) {
    constexpr int shown = 25;
    std::array<char, shown + 8> text;  // "d.ddd...de-308"
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), a, std::chars_format::scientific, shown - 1);
    if (written.ec != std::errc{}) std::abort();  // the buffer is sized for the longest
    ShortDigits result;
    result.digits.leading = static_cast<std::uint64_t>(text[0] - '0');
    for (int i = 2; i <= 19; ++i) {
        result.digits.leading = result.digits.leading * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    const char* const beyond = text.data() + 20;
    const char* const sign = text.data() + shown + 2;  // after the 'e'
    result.settled = std::any_of(beyond, beyond + (shown - 19), [](char digit) { return digit != '0'; });
    int power = 0;
    std::from_chars(sign + 1, written.ptr, power);
    result.digits.exponent = (*sign == '-' ? -power : power) + 1;
    result.digits.inexact = true;
    return result;
}

// The double nearest to a / 10^exponent + 0.5 x 10^-decimals: both terms
// written out digit for digit at their places, added, and converted by
// from_chars, which rounds correctly and breaks ties to even.
double nearest_to_exact_sum(double a, int exponent, int decimals) {
    const Expansion expansion = exact_expansion(a);
    // A caller far off the decimal exponent is a defect, never a property of
    // the input; within the margin the sum fits the buffer below.
    constexpr int margin = 16;
    if (exponent < expansion.exponent - margin || exponent > expansion.exponent + margin) std::abort();
    // Digit i of a / 10^exponent stands at 10^(shift - 1 - i), the half
    // unit's 5 at 10^(-decimals - 1); one more place on top takes the carry.
    const int shift = expansion.exponent - exponent;
    const int half_place = -decimals - 1;
    const int top = std::max(shift - 1, half_place) + 1;
    const int bottom = std::min(shift - expansion.count, half_place);
    const int width = top - bottom + 1;
    // At most the carry place, the margin and 768 digits, then "e-784".
    std::array<char, 1 + margin + 768 + 8> text;
    if (width + 8 > static_cast<int>(text.size())) std::abort();
    std::fill(text.begin(), text.begin() + width, '0');
    std::copy(expansion.digits(), expansion.digits() + expansion.count, text.begin() + (top - (shift - 1)));
    int carry = 5;
    for (int i = top - half_place; carry != 0; --i) {
        const int sum = text[static_cast<std::size_t>(i)] - '0' + carry;
        text[static_cast<std::size_t>(i)] = static_cast<char>('0' + sum % 10);
        carry = sum / 10;
    }
    char* const end = text.data() + width;
    *end = 'e';
    const auto exponent_end = std::to_chars(end + 1, text.data() + text.size(), bottom).ptr;
    double nearest = 0.0;
    if (std::from_chars(text.data(), exponent_end, nearest).ec != std::errc{}) std::abort();
    return nearest;
}

}  // namespace

DecimalDigits decimal_digits(double a) {
    const BinaryValue value = binary_value(a);
    const int estimate = decimal_exponent_estimate(value);
    const int scale = 19 - estimate;
    if (scale < 0 || scale > 27) {
        // Beyond the 128-bit scalings: a short print nearly always settles
        // the digits, at a fraction of the cost of the full expansion.
        const ShortDigits short_digits = digits_from_short_print(a);
        return short_digits.settled ? short_digits.digits : truncated_digits(a);
    }

    DecimalDigits result;
    Wide leading = scaled_floor(value, scale, result.inexact);
    result.exponent = estimate;
    if (leading.high != 0 || leading.low >= ten_to_19) {
        std::uint64_t remainder = 0;
        leading = divide_by_ten(leading, remainder);
        result.inexact = result.inexact || remainder != 0;
        result.exponent = estimate + 1;
    }
    result.leading = leading.low;
    return result;
}

double rounded_mantissa(double a, int exponent, int decimals) {
    if (decimals <= 17) {
        const DecimalDigits digits = decimal_digits(a);
        if (digits.exponent == exponent) {
            const double fast = rounded_mantissa_from_digits(digits, decimals);
            if (fast != 0.0) return fast;
        }
    }
    return nearest_to_exact_sum(a, exponent, decimals);
}

}  // namespace tarnek
