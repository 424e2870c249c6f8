/*
 * Converts a double to 19 leading decimal digits, and computes a / 10^exponent plus half a unit of
 * the last decimal, rounded correctly to a double. decimal_digits splits the double into an
 * integer and a power of two and scales it by a power of ten, in 128 bits where that suffices and
 * with BigUnsigned otherwise. rounded_mantissa first tries to settle the rounding from those
 * digits; if they leave it open or belong to another exponent, it repeats the sum exactly as a
 * fraction of big integers.
 */
#include "format/decimal_digits.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "format/big_unsigned.hpp"

namespace tarnek {
namespace {

// a = significand * 2^exponent.
struct BinaryValue {
    std::uint64_t significand;
    int exponent;
};

// The sign bit is masked away, and a must be finite. 1.0 has the biased exponent 1023 and gives
// 2^52 * 2^-52; a biased exponent of 0 marks zero and the subnormals, which have no implicit
// leading bit.
BinaryValue binary_value(double a) {
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) return {fraction, -1074};
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// floor(x * log10(2)), exact for |x| <= 1200.
constexpr int floor_log10_pow2(int x) { return (x * 78913) >> 18; }

// 5^27 is the largest power of 5 below 2^64. The multiplication after the last entry wraps, but
// its result is not stored.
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
    // Three terms below 2^32 cannot overflow 64 bits; what exceeds 32 bits is carried into the
    // high half.
    const std::uint64_t middle = (low_low >> 32) + (low_high & 0xFFFFFFFFu) + (high_low & 0xFFFFFFFFu);
    return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
            (middle << 32) | (low_low & 0xFFFFFFFFu)};
}

Wide shift_left(Wide value, int bits) {
    // Returns early because the last line would otherwise shift by 64, which is undefined.
    if (bits == 0) return value;
    if (bits >= 64) return {value.low << (bits - 64), 0};
    return {(value.high << bits) | (value.low >> (64 - bits)), value.low << bits};
}

// dropped is only ever set, never cleared, so it can gather the loss of several steps.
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

Wide wide_from(const BigUnsigned& value) {
    BigUnsigned high = value;
    high.shift_right(64);
    return {high.low64(), value.low64()};
}

// floor(significand * 2^exponent * 10^scale), known to be below 2^68.
Wide scaled_floor(BinaryValue value, int scale, bool& inexact) {
    if (scale >= 0 && scale <= 27) {
        // m * 5^scale stays below 2^116; the power of two is a plain shift.
        const Wide product = multiply(value.significand, powers_of_five[scale]);
        // 10^scale = 5^scale * 2^scale: the fives are in the product and the twos join the
        // exponent. For 1.0 and scale 18 this is 2^52 * 5^18 shifted right by 34, exactly 10^18.
        const int shift = value.exponent + scale;
        if (shift >= 0) return shift_left(product, shift);
        return shift_right(product, -shift, inexact);
    }
    if (scale >= 0) {
        BigUnsigned product(value.significand);
        product.multiply_pow5(scale);
        const int shift = value.exponent + scale;
        if (shift >= 0) {
            product.shift_left(shift);
        } else {
            inexact = product.shift_right(-shift) || inexact;
        }
        return wide_from(product);
    }
    // a / 10^t = m * 2^(q - t) / 5^t
    const int t = -scale;
    BigUnsigned numerator(value.significand);
    BigUnsigned denominator(1);
    denominator.multiply_pow5(t);
    // The power of two goes to whichever side keeps both numbers whole.
    const int shift = value.exponent - t;
    if (shift >= 0) {
        numerator.shift_left(shift);
    } else {
        denominator.shift_left(-shift);
    }
    const SmallQuotient quotient = divide_small_quotient(numerator, denominator);
    inexact = inexact || quotient.inexact;
    return {quotient.high, quotient.low};
}

// value / 10 for a value below 2^68, with the remainder.
Wide divide_by_ten(Wide value, std::uint64_t& remainder) {
    // Long division in two steps, the upper part first. decimal_digits passes less than 2 x 10^19,
    // so the quotient fits in the low half.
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
        // rest is below the divisor, so current fits in 64 bits and each partial quotient in 32.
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
    // The half unit in the scale of the 19 digits. For a = 2.5, exponent 1 and 2 decimals, leading
    // is 2.5 x 10^18 and half_unit 5 x 10^16; the sum stands for 0.255. decimals must not be
    // negative, or half_unit would overflow.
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
        // 5^19 exceeds the 32-bit divisor of divide_small, so the division is done by 5^13 and
        // then by 5^6. The remainder of the whole is put together again below.
        const Wide partial = divide_small(numerator, five_to_13, low_remainder);
        const Wide quotient = divide_small(partial, five_to_6, high_remainder);
        // The smaller scale can fall just short of 2^52; the next one doubles the quotient and
        // brings it into range.
        if (quotient.high != 0 || quotient.low < (std::uint64_t{1} << 52)) continue;
        const std::uint64_t remainder = low_remainder + five_to_13 * high_remainder;
        // The unknown tail is less than one unit of leading, which is worth 2^shift in the
        // numerator.
        const std::uint64_t tail_width = digits.inexact ? std::uint64_t{1} << shift : 0;
        bool up = false;
        if (2 * remainder > five_to_19) {
            up = true;  // 5^19 is odd: never exactly halfway
        } else if (2 * (remainder + tail_width) > five_to_19) {
            return 0.0;
        }
        // Rounding up may give 2^53, which a double still holds exactly.
        return std::ldexp(static_cast<double>(quotient.low + (up ? 1 : 0)), -scale);
    }
    return 0.0;
}

}  // namespace

// The digits are those of 0.d1d2... x 10^exponent: 1.0 gives leading 10^18 and exponent 1. inexact
// reports that something non-zero follows the 19 digits.
DecimalDigits decimal_digits(double a) {
    const BinaryValue value = binary_value(a);
    // 2^(bits - 1) <= a < 2^bits, so the decimal exponent is estimate or estimate + 1.
    const int bits = value.exponent + static_cast<int>(std::bit_width(value.significand));
    const int estimate = floor_log10_pow2(bits - 1) + 1;

    DecimalDigits result;
    Wide leading = scaled_floor(value, 19 - estimate, result.inexact);
    result.exponent = estimate;
    // The estimate was one too low. For 10.0 it is 1 and the scaled value 10^19, which becomes
    // 10^18 with exponent 2. One division is enough because the scaled value is below 2 x 10^19.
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
        // The digits are scaled to their own exponent, so for any other exponent they do not
        // represent a / 10^exponent.
        if (digits.exponent == exponent) {
            const double fast = rounded_mantissa_from_digits(digits, decimals);
            // 0.0 means undecided; a real result is positive because the half unit is.
            if (fast != 0.0) return fast;
        }
    }
    const BinaryValue value = binary_value(a);
    // x = a / 10^exponent = numerator / denominator * 2^power
    BigUnsigned numerator(value.significand);
    BigUnsigned denominator(1);
    int power = value.exponent;
    if (exponent >= 0) {
        denominator.multiply_pow5(exponent);
        power -= exponent;
    } else {
        numerator.multiply_pow5(-exponent);
        power += -exponent;
    }
    // The half unit 0.5 x 10^-d is 2^(-d-1) / 5^d; bring both terms over the
    // denominator * 5^d and the lower power of two.
    const int half_power = -decimals - 1;
    // Shifting both terms down to the lower power keeps them whole; one of the two shifts below is
    // then zero.
    const int low_power = std::min(power, half_power);
    BigUnsigned sum = numerator;
    sum.multiply_pow5(decimals);
    sum.shift_left(power - low_power);
    // Copied before the denominator is multiplied by 5^decimals: over that common denominator the
    // half unit's numerator is the old denominator.
    BigUnsigned half = denominator;
    half.shift_left(half_power - low_power);
    sum.add(half);
    denominator.multiply_pow5(decimals);

    // Scale so that the quotient has 55 or 56 bits: 53 kept, the rest and the
    // remainder decide the rounding.
    const int scale = 55 - (sum.bit_length() - denominator.bit_length());
    if (scale > 0) {
        sum.shift_left(scale);
    } else {
        denominator.shift_left(-scale);
    }
    const SmallQuotient quotient = divide_small_quotient(sum, denominator);
    std::uint64_t kept = quotient.low;
    int dropped_bits = static_cast<int>(std::bit_width(kept)) - 53;
    const std::uint64_t dropped = kept & ((std::uint64_t{1} << dropped_bits) - 1);
    const std::uint64_t halfway = std::uint64_t{1} << (dropped_bits - 1);
    kept >>= dropped_bits;
    // Rounds to nearest, ties to even. A remainder of the division puts a seemingly exact half
    // above halfway.
    if (dropped > halfway || (dropped == halfway && (quotient.inexact || (kept & 1) != 0))) ++kept;
    // Rounding up a mantissa of all ones gives 2^53; halving it loses nothing, and the exponent
    // makes up for it.
    if (kept == (std::uint64_t{1} << 53)) {
        kept >>= 1;
        ++dropped_bits;
    }
    // Undoes the scaling: the quotient was 2^scale times too large, and kept lacks the
    // dropped_bits shifted out.
    return std::ldexp(static_cast<double>(kept), low_power - scale + dropped_bits);
}

}  // namespace tarnek
