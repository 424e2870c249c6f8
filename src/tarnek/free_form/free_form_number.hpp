#pragma once
// Scanning one free-form number out of an input record. The scanners stop at
// the first character that cannot continue the number; whether that character
// is an acceptable end is the reader's decision.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnek {

enum class NumberFault {
    none,
    exponent_too_large,   // a further exponent digit arrived at 3200 or more
    magnitude_too_large,  // the correctly rounded value is infinite
    no_digits,            // an integer without any digit
    integer_too_large,    // an integer magnitude beyond 2147483647
};

struct ScannedReal {
    double value = 0.0;
    std::size_t end = 0;  // the character that ended the number (or the record size)
    NumberFault fault = NumberFault::none;
};

struct ScannedInteger {
    std::int32_t value = 0;
    std::size_t end = 0;
    NumberFault fault = NumberFault::none;
};

// A real number from text[start]: optional sign; digits with at most one
// point; optionally an exponent, either a letter E, e, D or d with an optional
// sign and digits (no digits: exponent 0), or a sign directly followed by
// digits. Without digits before the exponent part the value is zero. The
// value is the correctly rounded double; one too small for a double is zero.
ScannedReal scan_real(std::string_view text, std::size_t start);

// A 32-bit integer from text[start]: optional sign, then at least one digit.
ScannedInteger scan_integer(std::string_view text, std::size_t start);

}  // namespace tarnek
