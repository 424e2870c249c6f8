/*
 * Does exact arithmetic on non-negative integers kept as 32-bit limbs, least significant first, of
 * which the first `size_` count. Zero has `size_` 0 and otherwise the top counted limb is
 * non-zero; `bit_length` and `compare` depend on this, so operations that can leave zero limbs on
 * top remove them before returning. Growth goes through `grow_to`, which checks the capacity. The
 * division is built from the shifts, the comparison and the subtraction, one quotient bit at a
 * time.
 */
#include "recordio/big_unsigned.hpp"

#include <bit>
#include <cstdlib>

namespace tarnek {

BigUnsigned::BigUnsigned(std::uint64_t value) {
    limb_[0] = static_cast<std::uint32_t>(value);
    limb_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = 2;
    trim();
}

void BigUnsigned::trim() {
    while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
}

void BigUnsigned::grow_to(int size) {
    // The scalings of a double are bounded well below the capacity; passing
    // it would be a defect of the caller, never a property of the input.
    if (size > capacity) std::abort();
    // Limbs above `size_` can hold leftovers of larger values, and `shift_left` ORs into the new
    // ones, so they must start at 0.
    for (int i = size_; i < size; ++i) limb_[i] = 0;
    size_ = size;
}

int BigUnsigned::bit_length() const {
    if (size_ == 0) return 0;
    // For 2^32 the limbs are 0 and 1, which gives 32 * 1 + 1 = 33 bits.
    return 32 * (size_ - 1) + std::bit_width(limb_[size_ - 1]);
}

std::uint64_t BigUnsigned::low64() const {
    std::uint64_t value = 0;
    if (size_ > 0) value = limb_[0];
    if (size_ > 1) value |= static_cast<std::uint64_t>(limb_[1]) << 32;
    return value;
}

void BigUnsigned::multiply_small(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
        // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is below 2^64.
        const std::uint64_t product = static_cast<std::uint64_t>(limb_[i]) * factor + carry;
        limb_[i] = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        grow_to(size_ + 1);
        limb_[size_ - 1] = static_cast<std::uint32_t>(carry);
    }
    if (factor == 0) size_ = 0;
}

void BigUnsigned::multiply_pow5(int exponent) {
    constexpr std::uint32_t pow5_13 = 1220703125;  // 5^13, the largest power of 5 in 32 bits
    // An exponent of 30 takes two rounds of 5^13 and leaves 4, so the last factor is 625.
    while (exponent >= 13) {
        multiply_small(pow5_13);
        exponent -= 13;
    }
    std::uint32_t rest = 1;
    for (int i = 0; i < exponent; ++i) rest *= 5;
    if (rest != 1) multiply_small(rest);
}

void BigUnsigned::shift_left(int bits) {
    if (size_ == 0 || bits <= 0) return;
    const int limbs = bits / 32;
    const int rest = bits % 32;
    const int old_size = size_;
    grow_to(size_ + limbs + 1);
    // Runs from the top down because a limb moves to the same or a higher index; going upwards
    // would overwrite limbs not yet read.
    for (int i = old_size - 1; i >= 0; --i) {
        const std::uint32_t value = limb_[i];
        // Shifting a 32-bit value by 32 is undefined, so a `rest` of 0 is handled apart.
        limb_[i + limbs + 1] |= rest == 0 ? 0 : value >> (32 - rest);
        limb_[i + limbs] = value << rest;
    }
    for (int i = 0; i < limbs; ++i) limb_[i] = 0;
    trim();
}

// Returns whether a 1 bit was lost: 5 shifted by 1 leaves 2 and returns true, 4 leaves 2 and
// returns false.
bool BigUnsigned::shift_right(int bits) {
    if (size_ == 0 || bits <= 0) return false;
    const int limbs = bits / 32;
    const int rest = bits % 32;
    if (limbs >= size_) {
        size_ = 0;
        return true;  // the value was not zero
    }
    bool dropped = false;
    for (int i = 0; i < limbs; ++i) dropped = dropped || limb_[i] != 0;
    if (rest != 0) dropped = dropped || (limb_[limbs] & ((1u << rest) - 1)) != 0;
    const int new_size = size_ - limbs;
    for (int i = 0; i < new_size; ++i) {
        const std::uint32_t low = limb_[i + limbs] >> rest;
        const std::uint32_t high =
            (rest != 0 && i + limbs + 1 < size_) ? limb_[i + limbs + 1] << (32 - rest) : 0;
        limb_[i] = low | high;
    }
    size_ = new_size;
    trim();
    return dropped;
}

void BigUnsigned::add(const BigUnsigned& other) {
    if (other.size_ > size_) grow_to(other.size_);
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
        const std::uint64_t sum =
            static_cast<std::uint64_t>(limb_[i]) + (i < other.size_ ? other.limb_[i] : 0) + carry;
        limb_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
        if (carry == 0 && i >= other.size_) break;
    }
    if (carry != 0) {
        grow_to(size_ + 1);
        limb_[size_ - 1] = static_cast<std::uint32_t>(carry);
    }
}

// The value must be at least `other`: a borrow out of the top limb is discarded.
void BigUnsigned::subtract(const BigUnsigned& other) {
    std::int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
        std::int64_t difference = static_cast<std::int64_t>(limb_[i]) -
                                  (i < other.size_ ? other.limb_[i] : 0) - borrow;
        borrow = difference < 0 ? 1 : 0;
        if (difference < 0) difference += std::int64_t{1} << 32;
        limb_[i] = static_cast<std::uint32_t>(difference);
        if (borrow == 0 && i >= other.size_) break;
    }
    trim();
}

int BigUnsigned::compare(const BigUnsigned& other) const {
    if (size_ != other.size_) return size_ < other.size_ ? -1 : 1;
    for (int i = size_ - 1; i >= 0; --i) {
        if (limb_[i] != other.limb_[i]) return limb_[i] < other.limb_[i] ? -1 : 1;
    }
    return 0;
}

// Binary long division; the quotient must fit in `quotient_bits`, which may be at most 128. For 13
// / 3 with 3 bits, 12, 6 and 3 are tried in turn: only 12 fits, giving 4 with remainder 1, so
// `inexact` is set.
SmallQuotient divide_small_quotient(BigUnsigned numerator, const BigUnsigned& denominator,
                                    int quotient_bits) {
    SmallQuotient quotient;
    BigUnsigned shifted = denominator;
    shifted.shift_left(quotient_bits - 1);
    for (int bit = quotient_bits - 1; bit >= 0; --bit) {
        if (numerator.compare(shifted) >= 0) {
            numerator.subtract(shifted);
            if (bit >= 64) {
                quotient.high |= std::uint64_t{1} << (bit - 64);
            } else {
                quotient.low |= std::uint64_t{1} << bit;
            }
        }
        // Drops no 1 bits, since `shifted` is still the denominator times 2^bit.
        if (bit > 0) shifted.shift_right(1);
    }
    quotient.inexact = !numerator.is_zero();
    return quotient;
}

}  // namespace tarnek
