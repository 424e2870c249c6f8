/*
 * Does exact integer arithmetic in place on 32-bit limbs, and builds on it a division for
 * quotients below 2^128. The operations share limb_ and size_: grow_to adds zeroed limbs at the
 * top and trim removes zero ones, so that between calls the top limb in use is not zero.
 * divide_small_quotient estimates a part of the quotient from the leading bits, subtracts that
 * multiple of the denominator and adds the part to the result, until what remains is below the
 * denominator.
 */
#include "format/big_unsigned.hpp"

#include <bit>
#include <cstdlib>

namespace tarnek {

BigUnsigned::BigUnsigned(std::uint64_t value) {
    limb_[0] = static_cast<std::uint32_t>(value);
    limb_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = 2;
    trim();
}

// Zero ends up with size_ 0. bit_length and compare give wrong answers if a zero limb is left on
// top.
void BigUnsigned::trim() {
    while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
}

void BigUnsigned::grow_to(int size) {
    // The scalings of a double are bounded well below the capacity; passing
    // it would be a defect of the caller, never a property of the input.
    if (size > capacity) std::abort();
    // Limbs past size_ hold leftovers or were never set. They must be cleared here because
    // shift_left ORs into them.
    for (int i = size_; i < size; ++i) limb_[i] = 0;
    size_ = size;
}

int BigUnsigned::bit_length() const {
    if (size_ == 0) return 0;
    // For 2^32 the limbs are {0, 1}, which gives 32 * 1 + 1 = 33 bits.
    return 32 * (size_ - 1) + static_cast<int>(std::bit_width(limb_[size_ - 1]));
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
        // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is still below 2^64.
        const std::uint64_t product = static_cast<std::uint64_t>(limb_[i]) * factor + carry;
        limb_[i] = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        grow_to(size_ + 1);
        limb_[size_ - 1] = static_cast<std::uint32_t>(carry);
    }
    // A zero factor leaves only zero limbs, so the size is reset to the form that stands for zero.
    if (factor == 0) size_ = 0;
}

void BigUnsigned::multiply_pow5(int exponent) {
    constexpr std::uint32_t pow5_13 = 1220703125;  // 5^13, the largest power of 5 in 32 bits
    // 5^30 takes two rounds of 5^13 and then a last factor of 5^4 = 625. That last factor is at
    // most 5^12, which fits in 32 bits.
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
    // One limb more than the whole-limb shift, for the bits pushed out of the old top limb; trim
    // drops it again if it stays zero.
    grow_to(size_ + limbs + 1);
    // Runs from the top down, so that each limb is read before the shifted value overwrites it.
    for (int i = old_size - 1; i >= 0; --i) {
        const std::uint32_t value = limb_[i];
        // A shift of a 32-bit value by 32 is undefined, hence the separate case for rest == 0.
        limb_[i + limbs + 1] |= rest == 0 ? 0 : value >> (32 - rest);
        limb_[i + limbs] = value << rest;
    }
    for (int i = 0; i < limbs; ++i) limb_[i] = 0;
    trim();
}

bool BigUnsigned::shift_right(int bits) {
    if (size_ == 0 || bits <= 0) return false;
    const int limbs = bits / 32;
    const int rest = bits % 32;
    if (limbs >= size_) {
        size_ = 0;
        return true;  // the value was not zero
    }
    // The dropped bits have to be examined before the loop below overwrites the low limbs.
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
        // Past the end of other and without a carry, the higher limbs stay as they are.
        if (carry == 0 && i >= other.size_) break;
    }
    if (carry != 0) {
        grow_to(size_ + 1);
        limb_[size_ - 1] = static_cast<std::uint32_t>(carry);
    }
}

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
    // Without zero limbs on top, the longer number is the larger one.
    if (size_ != other.size_) return size_ < other.size_ ? -1 : 1;
    for (int i = size_ - 1; i >= 0; --i) {
        if (limb_[i] != other.limb_[i]) return limb_[i] < other.limb_[i] ? -1 : 1;
    }
    return 0;
}

namespace {

// floor(value / 2^shift) when it fits in 64 bits.
std::uint64_t top_bits(BigUnsigned value, int shift) {
    // value is a copy, so the caller's number is not shifted.
    value.shift_right(shift);
    return value.low64();
}

void add_shifted(SmallQuotient& quotient, std::uint64_t value, int shift) {
    std::uint64_t high = 0;
    std::uint64_t low = value;
    if (shift >= 64) {
        high = value << (shift - 64);
        low = 0;
    } else if (shift > 0) {
        high = value >> (64 - shift);
        low = value << shift;
    }
    quotient.low += low;
    // An unsigned sum that wrapped is smaller than the term just added; that is the carry into the
    // high half.
    quotient.high += high + (quotient.low < low ? 1 : 0);
}

}  // namespace

// The denominator must not be zero. For 100 / 7 the first estimate is already 14, the product 98
// leaves 2, and as 2 < 7 the loop ends with inexact set.
SmallQuotient divide_small_quotient(BigUnsigned numerator, const BigUnsigned& denominator) {
    SmallQuotient quotient;
    const int denominator_bits = denominator.bit_length();
    const int denominator_shift = denominator_bits > 32 ? denominator_bits - 32 : 0;
    // denominator <= denominator_top * 2^denominator_shift, exactly equal when
    // the denominator fits in 32 bits.
    const std::uint64_t denominator_top =
        top_bits(denominator, denominator_shift) + (denominator_shift > 0 ? 1 : 0);
    // The denominator's top bits were rounded up when bits were cut off, and the numerator's are
    // rounded down, so an estimate can be too small but not too large.
    while (numerator.compare(denominator) >= 0) {
        // An estimate from the leading bits that never exceeds the quotient
        // left, since numerator_top * 2^numerator_shift <= numerator; it gets
        // about 31 bits of the quotient right per round.
        const int numerator_bits = numerator.bit_length();
        const int numerator_shift = numerator_bits > 64 ? numerator_bits - 64 : 0;
        std::uint64_t estimate = top_bits(numerator, numerator_shift) / denominator_top;
        int estimate_shift = numerator_shift - denominator_shift;
        if (estimate_shift < 0) {
            // The numerator has at least as many bits as the denominator here, so this shift is at
            // most 32.
            estimate >>= -estimate_shift;
            estimate_shift = 0;
        }
        // The loop condition guarantees that the denominator fits at least once. Taking 1 is
        // therefore exact enough and keeps the loop from standing still.
        if (estimate == 0) {
            estimate = 1;  // the quotient left is 1 or a little more
            estimate_shift = 0;
        }
        BigUnsigned product = denominator;
        BigUnsigned high_part = denominator;
        // The 64-bit estimate is applied in two 32-bit halves, since multiply_small takes no wider
        // factor.
        product.multiply_small(static_cast<std::uint32_t>(estimate));
        high_part.multiply_small(static_cast<std::uint32_t>(estimate >> 32));
        high_part.shift_left(32);
        product.add(high_part);
        product.shift_left(estimate_shift);
        numerator.subtract(product);
        add_shifted(quotient, estimate, estimate_shift);
    }
    quotient.inexact = !numerator.is_zero();
    return quotient;
}

}  // namespace tarnek
