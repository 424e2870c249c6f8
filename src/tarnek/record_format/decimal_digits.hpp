#pragma once
// Exact decimal views of a double, for the output editing.

#include <cstdint>

namespace tarnek {

// a = 0.D1 D2 D3 ... x 10^exponent with D1 != 0, for a positive finite double.
struct DecimalDigits {
    std::uint64_t leading = 0;  // D1 ... D19 as one integer, 10^18 <= leading < 10^19
    int exponent = 0;
    bool inexact = false;  // a digit beyond the 19th is not zero
};

// The first 19 significant digits of the exact decimal value of `a`,
// truncated, and its decimal exponent. Requires a > 0 and finite.
DecimalDigits decimal_digits(double a);

// The double nearest to a / 10^exponent + 0.5 x 10^-decimals, both terms
// taken exactly (ties to even). Requires a > 0 finite, 0 <= decimals <= 255,
// and `exponent` the decimal exponent of `a`, so that 0.1 <= a / 10^exponent < 1.
double rounded_mantissa(double a, int exponent, int decimals);

}  // namespace tarnek
