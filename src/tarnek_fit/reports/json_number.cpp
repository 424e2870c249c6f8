#include "tarnek_fit/reports/json_number.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tarnek {

namespace {

// Where the point may stand, counted as in 0.DIGITS x 10^point, for the text
// to be written without an exponent.
constexpr int least_point = -3, most_point = 15;

// The digits and the zeros are copied in pieces of a fixed length, which
// compile to a few moves, and what follows is written over the rest of a
// piece. A piece holds the most digits after the first.
constexpr std::size_t piece = 16;
constexpr char zeros[] = "0000000000000000";
static_assert(sizeof zeros - 1 == piece);

}  // namespace

char* write_json_number(char* at, double value) {
    if (value == 0.0) {
        const bool negative = std::signbit(value);
        std::memcpy(at, negative ? "-0.0" : "0.0", negative ? 4 : 3);
        return at + (negative ? 4 : 3);
    }
    // The shortest digits, as d.ddde+xx (or de+xx for one digit), from which
    // the plain layouts are rearranged, with room for the pieces read past
    // its end.
    std::array<char, 48> scientific{};
    const char* const end =
        std::to_chars(scientific.data(), scientific.data() + 32, value, std::chars_format::scientific).ptr;
    const char* first = scientific.data();
    if (*first == '-') *at++ = *first++;
    // The exponent has two digits or three.
    const char* const e = end[-4] == 'e' ? end - 4 : end - 5;
    // The digits after the first, which follow a point when there are any.
    const char* const rest = first + 2;
    const int rest_length = e > first + 1 ? static_cast<int>(e - rest) : 0;
    int exponent = 0;
    for (const char* d = e + 2; d != end; ++d) exponent = 10 * exponent + (*d - '0');
    if (e[1] == '-') exponent = -exponent;
    const int point = exponent + 1;
    const int length = 1 + rest_length;

    if (point < least_point || point > most_point) {
        std::memcpy(at, first, 32);
        return at + (end - first);
    }
    if (point <= 0) {
        std::memcpy(at, "0.000", 5);
        at += 2 - point;
        *at++ = *first;
        std::memcpy(at, rest, piece);
        return at + rest_length;
    }
    *at++ = *first;
    std::memcpy(at, rest, piece);
    if (point >= length) {
        at += rest_length;
        std::memcpy(at, zeros, piece);
        at += point - length;
        std::memcpy(at, ".0", 2);
        return at + 2;
    }
    at += point - 1;
    *at++ = '.';
    std::memcpy(at, rest + (point - 1), piece);
    return at + (length - point);
}

std::string json_number_text(double value) {
    std::array<char, json_number_room> text;
    return std::string(text.data(), write_json_number(text.data(), value));
}

}  // namespace tarnek
