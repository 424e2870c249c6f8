#pragma once
// The texts of the numbers a JSON writer wrote lately. A data set's numbers
// repeat (a term's estimate is its model's parameter, a profile interval's
// ends are its first piece's, each concentration is observed in both
// series), and finding the shortest digits is most of the cost of writing a
// number.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarnek {

class RecentJsonNumbers {
public:
    // Writes the text of the finite `value` at `at`, which has room for
    // json_number_room bytes, as write_json_number does, and returns the
    // end of the text.
    char* write(char* at, double value);

private:
    // Each double has one slot, found from its bits; a new text takes the
    // place of the one before.
    static constexpr std::size_t slots = 128;
    static constexpr std::size_t text_room = 32;

    std::array<std::uint64_t, slots> bits_{};
    std::array<std::uint8_t, slots> lengths_{};  // none in a slot not yet written
    std::array<std::array<char, text_room>, slots> texts_;
};

}  // namespace tarnek
