#pragma once
// The faults the free-form reader raises, by class and subclass, for those
// who must tell them apart.

namespace tarnek {

inline constexpr int conversion_fault_class = 9;
inline constexpr int no_integer_digits = 37;
inline constexpr int unexpected_after_integer = 39;
inline constexpr int integer_too_large = 42;
inline constexpr int unexpected_in_real = 54;
inline constexpr int zero_repeat_count = 65;
inline constexpr int repeat_of_other_kind = 66;
inline constexpr int exponent_too_large = 69;
inline constexpr int real_too_large = 70;

inline constexpr int file_fault_class = 10;
inline constexpr int end_of_input = 52;

}  // namespace tarnek
