#include "tarnek_fit/reports/recent_json_numbers.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "tarnek_fit/reports/json_number.hpp"

namespace tarnek {

namespace {

// A kept text is copied whole in one piece of a fixed length, with what
// followed it, which the next bytes written cover.
constexpr std::size_t text_piece = 32;
static_assert(json_number_room >= text_piece && text_piece >= 24, "the longest text is 24 bytes");

}  // namespace

char* RecentJsonNumbers::write(const char* start, char* at, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // The top bits of a multiple by a large odd number spread doubles that
    // differ only in their low bits over the slots.
    const auto index = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> 57);
    static_assert(slots == std::size_t{1} << (64 - 57));
    Slot& slot = slots_[index];
    if (slot.length != 0 && slot.bits == bits) {
        // Read whole before it is written: the piece runs into `at` when the
        // text was the one just before.
        std::array<char, text_piece> text;
        std::memcpy(text.data(), start + slot.offset, text_piece);
        std::memcpy(at, text.data(), text_piece);
        return at + slot.length;
    }
    char* const end = write_json_number(at, value);
    const auto offset = static_cast<std::size_t>(at - start);
    if (offset <= std::numeric_limits<std::uint32_t>::max())
        slot = {bits, static_cast<std::uint32_t>(offset), static_cast<std::uint8_t>(end - at)};
    return end;
}

}  // namespace tarnek
