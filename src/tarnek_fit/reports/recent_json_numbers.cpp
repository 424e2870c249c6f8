#include "tarnek_fit/reports/recent_json_numbers.hpp"

#include <bit>
#include <cstring>

#include "tarnek_fit/reports/json_number.hpp"

namespace tarnek {

static_assert(json_number_room >= 32, "a kept text is copied whole");

char* RecentJsonNumbers::write(char* at, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // The top bits of a multiple by a large odd number spread doubles that
    // differ only in their low bits over the slots.
    const auto slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> 57);
    static_assert(slots == std::size_t{1} << (64 - 57));
    std::array<char, text_room>& text = texts_[slot];
    if (lengths_[slot] != 0 && bits_[slot] == bits) {
        std::memcpy(at, text.data(), text_room);
        return at + lengths_[slot];
    }
    char* const end = write_json_number(at, value);
    std::memcpy(text.data(), at, text_room);
    bits_[slot] = bits;
    lengths_[slot] = static_cast<std::uint8_t>(end - at);
    return end;
}

}  // namespace tarnek
