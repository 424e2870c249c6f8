#include "tarnek/free_form/free_form_number.hpp"

#include <array>
#include <charconv>
#include <system_error>

namespace tarnek {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The rounding of a decimal number to double can depend on at most about 770
// significant digits. Beyond the kept digits only whether any of the rest is
// non-zero matters, and a single trailing 1 stands for that.
constexpr std::size_t kept_digit_limit = 800;

// The largest exponent value that may still take a further digit.
constexpr std::int32_t exponent_digit_limit = 3200;

// A decimal number of `order` digits before its point (value below 10^order,
// at least 10^(order-1)): beyond these bounds the result is certainly infinite
// or certainly zero, and the conversion is not asked.
constexpr std::int64_t certain_overflow_order = 310;
constexpr std::int64_t certain_underflow_order = -330;

// Up to 19 digits make an exact 64-bit integer.
constexpr std::size_t exact_integer_digits = 19;

// The significant digits of the number and the power of ten that scales them:
// value = digits * 10^scale.
struct DecimalDigits {
    std::array<char, kept_digit_limit + 1> digits;
    std::size_t count = 0;
    std::uint64_t leading = 0;  // the first `exact_integer_digits` digits as an integer
    std::int64_t scale = 0;
    bool any_digit = false;        // a digit, zero or not, stood before the exponent part
    bool dropped_nonzero = false;  // a non-zero digit beyond the kept ones
};

std::size_t scan_mantissa(std::string_view text, std::size_t pos, DecimalDigits& m) {
    bool seen_point = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (is_digit(c)) {
            m.any_digit = true;
            if (m.count == 0 && c == '0') {
                // A leading zero only moves the point.
                if (seen_point) --m.scale;
            } else if (m.count < kept_digit_limit) {
                if (m.count < exact_integer_digits) {
                    m.leading = m.leading * 10 + static_cast<std::uint64_t>(c - '0');
                }
                m.digits[m.count++] = c;
                if (seen_point) --m.scale;
            } else {
                if (c != '0') m.dropped_nonzero = true;
                if (!seen_point) ++m.scale;
            }
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
    }
    return pos;
}

// The exponent part, if any: returns the position after it, or sets `fault`.
std::size_t scan_exponent(std::string_view text, std::size_t pos, std::int32_t& exponent, NumberFault& fault) {
    const std::size_t size = text.size();
    if (pos >= size) return pos;
    if (is_exponent_letter(text[pos])) {
        ++pos;
        if (pos < size && is_sign(text[pos])) ++pos;
    } else if (is_sign(text[pos]) && pos + 1 < size && is_digit(text[pos + 1])) {
        ++pos;
    } else {
        return pos;
    }
    const bool negative = text[pos - 1] == '-';
    std::int32_t value = 0;
    for (; pos < size && is_digit(text[pos]); ++pos) {
        if (value >= exponent_digit_limit) {
            fault = NumberFault::exponent_too_large;
            return pos;
        }
        value = value * 10 + (text[pos] - '0');
    }
    exponent = negative ? -value : value;
    return pos;
}

// Powers of ten that are exact doubles.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t largest_exact_power = 22;
constexpr std::uint64_t largest_exact_integer = std::uint64_t{1} << 53;

// The correctly rounded magnitude of digits * 10^exponent; false when it is
// infinite.
bool convert(DecimalDigits& m, std::int64_t exponent, double& magnitude) {
    // Digits and power of ten both exact as doubles: one multiplication or
    // division rounds once, so the result is already the correctly rounded one.
    if (m.count <= exact_integer_digits && !m.dropped_nonzero && m.leading <= largest_exact_integer &&
        exponent >= -largest_exact_power && exponent <= largest_exact_power) {
        const double digits = static_cast<double>(m.leading);
        magnitude = exponent >= 0 ? digits * exact_powers_of_ten[exponent] : digits / exact_powers_of_ten[-exponent];
        return true;
    }
    if (m.dropped_nonzero) {
        m.digits[m.count++] = '1';
        --exponent;
    }
    const std::int64_t order = static_cast<std::int64_t>(m.count) + exponent;
    if (order > certain_overflow_order) return false;
    if (order < certain_underflow_order) {
        magnitude = 0.0;
        return true;
    }
    // digits 'e' exponent: at most 801 digits, the letter and a 20-character exponent.
    std::array<char, kept_digit_limit + 1 + 1 + 21> normal;
    char* out = normal.data();
    for (std::size_t i = 0; i < m.count; ++i) *out++ = m.digits[i];
    *out++ = 'e';
    out = std::to_chars(out, normal.data() + normal.size(), exponent).ptr;

    double value = 0.0;
    const auto result = std::from_chars(normal.data(), out, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range at or above 1 is an overflow; below 1 an underflow.
        if (order > 0) return false;
        value = 0.0;
    }
    magnitude = value;
    return true;
}

}  // namespace

ScannedReal scan_real(std::string_view text, std::size_t start) {
    ScannedReal out;
    std::size_t pos = start;
    bool negative = false;
    if (pos < text.size() && is_sign(text[pos])) {
        negative = text[pos] == '-';
        ++pos;
    }
    DecimalDigits mantissa;
    pos = scan_mantissa(text, pos, mantissa);
    std::int32_t exponent = 0;
    pos = scan_exponent(text, pos, exponent, out.fault);
    out.end = pos;
    if (out.fault != NumberFault::none) return out;

    double magnitude = 0.0;
    if (mantissa.count > 0 && !convert(mantissa, mantissa.scale + exponent, magnitude)) {
        out.fault = NumberFault::magnitude_too_large;
        return out;
    }
    // The sign applies to whatever magnitude was read, zero included.
    out.value = negative ? -magnitude : magnitude;
    return out;
}

ScannedInteger scan_integer(std::string_view text, std::size_t start) {
    constexpr std::int64_t largest = 2147483647;
    ScannedInteger out;
    std::size_t pos = start;
    bool negative = false;
    if (pos < text.size() && is_sign(text[pos])) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || !is_digit(text[pos])) {
        out.end = pos;
        out.fault = NumberFault::no_digits;
        return out;
    }
    std::int64_t magnitude = 0;
    for (; pos < text.size() && is_digit(text[pos]); ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > largest) {
            out.end = pos;
            out.fault = NumberFault::integer_too_large;
            return out;
        }
    }
    out.end = pos;
    out.value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return out;
}

}  // namespace tarnek
