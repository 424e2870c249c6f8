#pragma once
// Where the texts of the numbers a JSON writer wrote lately stand in its
// output. A data set's numbers repeat (a term's estimate is its model's
// parameter, a profile interval's ends are its first piece's, each
// concentration is observed in both series), and finding the shortest
// digits is most of the cost of writing a number.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarnek {

class RecentJsonNumbers {
public:
    // Writes the text of the finite `value` at `at`, which has room for
    // json_number_room bytes, as write_json_number does, and returns the
    // end of the text. `start` is where the writer's text begins: from it
    // to `at` stands every text written through this since, each followed by
    // json_number_room bytes of the output.
    char* write(const char* start, char* at, double value);

private:
    // Each double has one slot, found from its bits; a new text takes the
    // place of the one before.
    static constexpr std::size_t slots = 128;

    struct Slot {
        std::uint64_t bits = 0;
        std::uint32_t offset = 0;  // from the start
        std::uint8_t length = 0;   // none in a slot not yet written
    };
    std::array<Slot, slots> slots_{};
};

}  // namespace tarnek
