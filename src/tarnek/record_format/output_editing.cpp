/*
 * Renders integers and doubles into character fields of a fixed width, with asterisks for a value
 * that does not fit and question marks for an infinity or NaN. A finite double becomes a sign, a
 * string of digits and a decimal exponent, read as 0.ddd x 10^exponent, so 3.14 has exponent 1.
 * edit_general looks at that exponent and hands the value to exponent_form or edit_fixed. Each
 * path works out the length of its text before writing, so that blanks, text or filler add up to
 * exactly the width.
 */
#include "tarnek/record_format/output_editing.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "tarnek/record_format/decimal_digits.hpp"

namespace tarnek {
namespace {

// half_unit[d] is the double nearest to 0.5 x 10^-d.
constexpr std::array<double, 256> half_unit = {
    5e-1,   5e-2,   5e-3,   5e-4,   5e-5,   5e-6,   5e-7,   5e-8,   5e-9,   5e-10,  5e-11,  5e-12,  5e-13,  5e-14,
    5e-15,  5e-16,  5e-17,  5e-18,  5e-19,  5e-20,  5e-21,  5e-22,  5e-23,  5e-24,  5e-25,  5e-26,  5e-27,  5e-28,
    5e-29,  5e-30,  5e-31,  5e-32,  5e-33,  5e-34,  5e-35,  5e-36,  5e-37,  5e-38,  5e-39,  5e-40,  5e-41,  5e-42,
    5e-43,  5e-44,  5e-45,  5e-46,  5e-47,  5e-48,  5e-49,  5e-50,  5e-51,  5e-52,  5e-53,  5e-54,  5e-55,  5e-56,
    5e-57,  5e-58,  5e-59,  5e-60,  5e-61,  5e-62,  5e-63,  5e-64,  5e-65,  5e-66,  5e-67,  5e-68,  5e-69,  5e-70,
    5e-71,  5e-72,  5e-73,  5e-74,  5e-75,  5e-76,  5e-77,  5e-78,  5e-79,  5e-80,  5e-81,  5e-82,  5e-83,  5e-84,
    5e-85,  5e-86,  5e-87,  5e-88,  5e-89,  5e-90,  5e-91,  5e-92,  5e-93,  5e-94,  5e-95,  5e-96,  5e-97,  5e-98,
    5e-99,  5e-100, 5e-101, 5e-102, 5e-103, 5e-104, 5e-105, 5e-106, 5e-107, 5e-108, 5e-109, 5e-110, 5e-111, 5e-112,
    5e-113, 5e-114, 5e-115, 5e-116, 5e-117, 5e-118, 5e-119, 5e-120, 5e-121, 5e-122, 5e-123, 5e-124, 5e-125, 5e-126,
    5e-127, 5e-128, 5e-129, 5e-130, 5e-131, 5e-132, 5e-133, 5e-134, 5e-135, 5e-136, 5e-137, 5e-138, 5e-139, 5e-140,
    5e-141, 5e-142, 5e-143, 5e-144, 5e-145, 5e-146, 5e-147, 5e-148, 5e-149, 5e-150, 5e-151, 5e-152, 5e-153, 5e-154,
    5e-155, 5e-156, 5e-157, 5e-158, 5e-159, 5e-160, 5e-161, 5e-162, 5e-163, 5e-164, 5e-165, 5e-166, 5e-167, 5e-168,
    5e-169, 5e-170, 5e-171, 5e-172, 5e-173, 5e-174, 5e-175, 5e-176, 5e-177, 5e-178, 5e-179, 5e-180, 5e-181, 5e-182,
    5e-183, 5e-184, 5e-185, 5e-186, 5e-187, 5e-188, 5e-189, 5e-190, 5e-191, 5e-192, 5e-193, 5e-194, 5e-195, 5e-196,
    5e-197, 5e-198, 5e-199, 5e-200, 5e-201, 5e-202, 5e-203, 5e-204, 5e-205, 5e-206, 5e-207, 5e-208, 5e-209, 5e-210,
    5e-211, 5e-212, 5e-213, 5e-214, 5e-215, 5e-216, 5e-217, 5e-218, 5e-219, 5e-220, 5e-221, 5e-222, 5e-223, 5e-224,
    5e-225, 5e-226, 5e-227, 5e-228, 5e-229, 5e-230, 5e-231, 5e-232, 5e-233, 5e-234, 5e-235, 5e-236, 5e-237, 5e-238,
    5e-239, 5e-240, 5e-241, 5e-242, 5e-243, 5e-244, 5e-245, 5e-246, 5e-247, 5e-248, 5e-249, 5e-250, 5e-251, 5e-252,
    5e-253, 5e-254, 5e-255, 5e-256};

// An exponent field with all 11 bits set marks both infinities and NaNs, so one bit test covers
// them.
bool is_finite(double value) { return ((std::bit_cast<std::uint64_t>(value) >> 52) & 0x7FF) != 0x7FF; }

// A count of zero or less writes nothing, so callers can pass width - needed without testing for
// an exact fit.
void fill(char* out, int count, char c) {
    if (count > 0) std::memset(out, c, static_cast<std::size_t>(count));
}

// The first 19 significant digits; places beyond them read as "0".
class DigitString {
public:
    // With count_ at 0 each position reads as '0', which is how a value below the zero threshold
    // gets its digits.
    DigitString() = default;
    explicit DigitString(std::uint64_t leading) : count_(19) {
        // The remainder yields the lowest digit first, so the array is filled from its last place
        // back to the first.
        for (int i = 18; i >= 0; --i) {
            digit_[i] = static_cast<char>('0' + leading % 10);
            leading /= 10;
        }
    }
    // Up to 255 decimals may be asked for, so reading past the 19 stored digits is normal and must
    // yield '0'.
    char operator[](int i) const { return i < count_ ? digit_[i] : '0'; }

private:
    char digit_[19] = {};
    int count_ = 0;
};

// The exponent form of a = |value| whose decimal exponent is `exponent`
// (ignored below the zero threshold).
void exponent_form(bool negative, double a, int exponent, int width, int decimals, char* out) {
    // Counts the zero before the point, the point, the decimals, four exponent characters and any
    // minus sign. That zero may be dropped, hence the test against width + 1. With 4 decimals and
    // no sign needed is 10: width 10 gives 0.1235E+01, width 9 gives .1235E+01 and width 8 gives
    // asterisks.
    const int needed = decimals + 6 + (negative ? 1 : 0);
    if (needed > width + 1) {
        fill(out, width, '*');
        return;
    }
    DigitString digits;
    if (a < zero_threshold) {
        exponent = 0;
    } else {
        double mantissa = rounded_mantissa(a, exponent, decimals);
        // The form has no place for a digit other than 0 before the point, so a mantissa of 1.0
        // with exponent 1 becomes 0.1 with exponent 2.
        if (mantissa >= 1.0) {
            mantissa = mantissa / 10.0;
            exponent += 1;
        }
        digits = DigitString(decimal_digits(mantissa).leading);
    }
    char* p = out;
    if (width > needed) {
        fill(p, width - needed, ' ');
        p += width - needed;
    }
    if (negative) *p++ = '-';
    if (width >= needed) *p++ = '0';
    *p++ = '.';
    for (int i = 0; i < decimals; ++i) *p++ = digits[i];
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // Three-digit exponents give up the letter E, which keeps the exponent part at four
    // characters: 1E150 is 0.1 x 10^151 and ends in +151.
    if (magnitude <= 99) {
        *p++ = 'E';
        *p++ = exponent < 0 ? '-' : '+';
    } else {
        *p++ = exponent < 0 ? '-' : '+';
        *p++ = static_cast<char>('0' + magnitude / 100);
    }
    *p++ = static_cast<char>('0' + magnitude / 10 % 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
}

}  // namespace

void edit_integer(std::int32_t value, int width, char* out) {
    // The negation below would overflow for this value, since +2147483648 has no 32-bit signed
    // form.
    if (value == INT32_MIN) {
        fill(out, width, '*');
        return;
    }
    const bool negative = value < 0;
    auto magnitude = static_cast<std::uint32_t>(negative ? -value : value);
    // Ten places suffice, as the largest magnitude left is 2147483647.
    char digits[10];
    int count = 0;
    // Runs at least once, so 0 still yields one digit. Digits arrive lowest first and are copied
    // out backwards: -42 in width 5 collects "24", needs 3 characters and prints two blanks and
    // -42.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const int needed = count + (negative ? 1 : 0);
    if (needed > width) {
        fill(out, width, '*');
        return;
    }
    fill(out, width - needed, ' ');
    char* p = out + (width - needed);
    if (negative) *p++ = '-';
    while (count > 0) *p++ = digits[--count];
}

void edit_fixed(double value, int width, int decimals, char* out) {
    if (!is_finite(value)) {
        fill(out, width, '?');
        return;
    }
    bool negative = value < 0.0;
    double a = negative ? -value : value;
    DigitString digits;
    int exponent = 0;
    if (a >= zero_threshold) {
        // The index is not checked, so decimals must lie within 0 to 255.
        const double r = half_unit[static_cast<std::size_t>(decimals)];
        // Below half a unit the sum stays under one unit of the last place and truncates to zeros.
        // For -0.001 with 2 decimals the field then shows 0.00 rather than -0.00.
        if (a < r) negative = false;  // rounds to zero: no sign
        a = a + r;
        const DecimalDigits decimal = decimal_digits(a);
        digits = DigitString(decimal.leading);
        exponent = decimal.exponent;
    }
    // Digits before the point exist only for a positive exponent. Adding r may raise the exponent,
    // so the length is taken from the rounded value.
    const int needed = decimals + 1 + (negative ? 1 : 0) + std::max(exponent, 0);
    if (width < needed) {
        fill(out, width, '*');
        return;
    }
    // The zero before the point is optional: 0.5 with 2 decimals prints as 0.50 in width 4 and as
    // .50 in width 3.
    const bool leading_zero = exponent <= 0 && width >= needed + 1;
    const int used = needed + (leading_zero ? 1 : 0);
    fill(out, width - used, ' ');
    char* p = out + (width - used);
    if (negative) *p++ = '-';
    int next = 0;
    if (exponent > 0) {
        while (next < exponent) *p++ = digits[next++];
    } else if (leading_zero) {
        *p++ = '0';
    }
    *p++ = '.';
    int remaining = decimals;
    // A negative exponent means zeros between the point and the first digit, capped at the
    // decimals asked for. For 0.0123 with 3 decimals the sum is 0.0128, the exponent -1 and the
    // digits 128: one zero is written, then 1 and 2, giving 0.012.
    if (exponent < 0) {
        const int zeros = std::min(-exponent, decimals);
        fill(p, zeros, '0');
        p += zeros;
        remaining -= zeros;
    }
    while (remaining-- > 0) *p++ = digits[next++];
}

void edit_general(double value, int width, int decimals, char* out) {
    if (!is_finite(value)) {
        fill(out, width, '?');
        return;
    }
    const bool negative = value < 0.0;
    const double a = negative ? -value : value;
    if (a < zero_threshold) {
        exponent_form(negative, a, 0, width, decimals, out);
        return;
    }
    // The choice is made on the value before any rounding.
    const int exponent = decimal_digits(a).exponent;
    // An exponent of 0 to decimals means that 0.1 <= a < 10^decimals, which also keeps decimals -
    // exponent from going negative in the call below.
    if (exponent < 0 || exponent > decimals) {
        exponent_form(negative, a, exponent, width, decimals, out);
        return;
    }
    if (width < 5) {
        // No room for the fixed-point part in front of its four blanks.
        fill(out, width, '*');
        return;
    }
    // The four blanks stand where the exponent would be. A value that rounds up to the next power
    // of ten stays in fixed point: 9.996 with width 10 and 3 decimals has exponent 1, goes out
    // with width 6 and 2 decimals, and prints as 10.00.
    edit_fixed(value, width - 4, decimals - exponent, out);
    fill(out + width - 4, 4, ' ');
}

}  // namespace tarnek
