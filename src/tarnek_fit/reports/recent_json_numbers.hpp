#pragma once
// Where the texts of the numbers a JSON writer wrote lately stand in its
// output. A data set's numbers repeat (a term's estimate is its model's
// parameter, a profile interval's ends are its first piece's, each
// concentration is observed in both series), and finding the shortest
// digits is most of the cost of writing a number.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "tarnek_fit/reports/json_number.hpp"

namespace tarnek {

class RecentJsonNumbers {
public:
    // Writes the text of the finite `value` at `at`, which has room for
    // json_number_room bytes, as write_json_number does, and returns the
    // end of the text. `start` is where the writer's text begins: from it
    // to `at` stands every text written through this since, each followed by
    // json_number_room bytes of the output. Inline, as the writer's every
    // number passes through it.
    char* write(const char* start, char* at, double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        // The top bits of a multiple by a large odd number spread doubles
        // that differ only in their low bits over the slots.
        Slot& slot = slots_[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> (64 - slot_bits))];
        if (slot.length != 0 && slot.bits == bits) {
            // Read whole before it is written: the piece runs into `at` when
            // the text was the one just before.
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

private:
    // Each double has one slot, found from its bits; a new text takes the
    // place of the one before.
    static constexpr int slot_bits = 7;

    // A kept text is copied whole in one piece of a fixed length, with what
    // followed it, which the next bytes written cover.
    static constexpr std::size_t text_piece = 32;
    static_assert(json_number_room >= text_piece && text_piece >= 24, "the longest text is 24 bytes");

    struct Slot {
        std::uint64_t bits = 0;
        std::uint32_t offset = 0;  // from the start
        std::uint8_t length = 0;   // none in a slot not yet written
    };
    std::array<Slot, std::size_t{1} << slot_bits> slots_{};
};

}  // namespace tarnek
