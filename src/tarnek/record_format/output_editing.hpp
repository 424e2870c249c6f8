#pragma once
// Rendering one value into one field. Each function writes exactly `width`
// characters at `out` and nothing else; none allocates.

#include <bit>
#include <cstdint>

namespace tarnek {

// Magnitudes below this print as zero: the double with bits 000FFFFFFFFFFFF9,
// seven units of the last place below the smallest normal double.
inline constexpr double zero_threshold = std::bit_cast<double>(std::uint64_t{0x000FFFFFFFFFFFF9});

// The widest field the notation allows.
inline constexpr int max_field_width = 255;

// Iw: right-justified integer; w asterisks when it does not fit, and always
// for -2147483648. Requires 1 <= width <= 255.
void edit_integer(std::int32_t value, int width, char* out);

// Fw.d: fixed point, half a unit of the last place added in double precision,
// then the exact decimal expansion truncated. Requires 1 <= width <= 255 and
// 0 <= decimals <= 255.
void edit_fixed(double value, int width, int decimals, char* out);

// Gw.d: F(w-4).(d-e) and four blanks when 0.1 <= |value| < 10^d before
// rounding, otherwise the exponent form. Requires 1 <= width <= 255 and
// 0 <= decimals <= 255.
void edit_general(double value, int width, int decimals, char* out);

}  // namespace tarnek
