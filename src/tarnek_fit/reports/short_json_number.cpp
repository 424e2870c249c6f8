#include "tarnek_fit/reports/short_json_number.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace tarnek {

namespace {

constexpr std::array<std::uint64_t, 17> integer_powers_of_ten = [] {
    std::array<std::uint64_t, 17> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// Takes `zeros` trailing zeros off `digits` when it has them, as a division
// by a constant.
template <int zeros>
void drop_zeros(std::uint64_t& digits, int& decimals) {
    constexpr std::uint64_t power = integer_powers_of_ten[zeros];
    if (digits % power == 0) {
        digits /= power;
        decimals -= zeros;
    }
}

// The count of decimal digits of `digits`, at least 1 and below 10^16.
int digit_count(std::uint64_t digits) {
    // 1233 / 4096 is just above log10(2): a first guess that is the count
    // less one or the count, told apart by one comparison.
    const int guess = (std::bit_width(digits) * 1233) >> 12;
    return guess + (digits >= integer_powers_of_ten[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// The room the digits are written in; json_number_room is more.
constexpr std::size_t digits_room = 24;

// An integer's digits and ".0".
char* write_integer(char* at, std::uint64_t whole) {
    char* const end = std::to_chars(at, at + digits_room, whole).ptr;
    std::memcpy(end, ".0", 2);
    return end + 2;
}

// The digits of a decimal that has `decimals` of them after its point and
// is no integer.
char* write_decimal(char* at, std::uint64_t digits, int decimals) {
    // Fewer trailing zeros than decimals: at most 15 (of 10^15), taken off
    // in four steps.
    drop_zeros<8>(digits, decimals);
    drop_zeros<4>(digits, decimals);
    drop_zeros<2>(digits, decimals);
    drop_zeros<1>(digits, decimals);
    // Where the point stands, as in 0.DIGITS x 10^point: from -3 on in the
    // magnitudes taken here.
    const int point = digit_count(digits) - decimals;
    if (point <= 0) {
        std::memcpy(at, "0.000", 5);
        at += 2 - point;
        return std::to_chars(at, at + digits_room, digits).ptr;
    }
    // The digits one place on, and those before the point moved back over
    // that place one byte at a time, as they were just written: a wider
    // read would wait for the writes to reach the cache.
    char* const end = std::to_chars(at + 1, at + 1 + digits_room, digits).ptr;
    for (int i = 0; i < point; ++i) at[i] = at[i + 1];
    at[point] = '.';
    return end;
}

}  // namespace

char* write_short_decimal(char* at, ShortDecimal decimal) {
    if (decimal.decimals == 0) return write_integer(at, decimal.digits);
    return write_decimal(at, decimal.digits, decimal.decimals);
}

}  // namespace tarnek
