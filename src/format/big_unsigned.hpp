#pragma once
// A fixed-capacity unsigned integer for the exact decimal conversions of the
// output editing. No heap: the limbs live in the object, and only the limbs
// in use are ever touched, so small values stay cheap.

#include <array>
#include <cstdint>

namespace tarnek {

class BigUnsigned {
public:
    // 32-bit limbs, enough for every scaling of a double the editing needs
    // (about 2000 bits at most: a double's full range times 10^255 and a
    // 2^60 margin for the quotient bits).
    static constexpr int capacity = 80;

    BigUnsigned() = default;
    explicit BigUnsigned(std::uint64_t value);

    bool is_zero() const { return size_ == 0; }
    int bit_length() const;
    // The value's low 64 bits.
    std::uint64_t low64() const;

    void multiply_small(std::uint32_t factor);
    void multiply_pow5(int exponent);
    void shift_left(int bits);
    // Shifts right, dropping bits; returns whether any dropped bit was 1.
    bool shift_right(int bits);
    void add(const BigUnsigned& other);
    // Requires *this >= other.
    void subtract(const BigUnsigned& other);
    // Negative, zero or positive as *this is below, equal to or above other.
    int compare(const BigUnsigned& other) const;

private:
    void trim();
    void grow_to(int size);

    std::array<std::uint32_t, capacity> limb_;  // little end first; limbs past size_ unused
    int size_ = 0;
};

// floor(numerator / denominator) when it is known to be below 2^128;
// `inexact` tells whether a remainder was left.
struct SmallQuotient {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool inexact = false;
};
SmallQuotient divide_small_quotient(BigUnsigned numerator, const BigUnsigned& denominator);

}  // namespace tarnek
