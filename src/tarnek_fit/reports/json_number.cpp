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

char* put(char* at, const char* from, std::size_t count) {
    std::memcpy(at, from, count);
    return at + count;
}

char* put_zeros(char* at, int count) {
    std::memset(at, '0', static_cast<std::size_t>(count));
    return at + count;
}

}  // namespace

char* write_json_number(char* at, double value) {
    if (value == 0.0) return std::signbit(value) ? put(at, "-0.0", 4) : put(at, "0.0", 3);
    // The shortest digits, as d.ddde+xx (or de+xx for one digit), from which
    // the plain layouts are rearranged.
    std::array<char, json_number_room> scientific;
    const char* const end =
        std::to_chars(scientific.data(), scientific.data() + scientific.size(), value, std::chars_format::scientific)
            .ptr;
    const char* first = scientific.data();
    if (*first == '-') *at++ = *first++;
    // The exponent has two digits or three.
    const char* const e = end[-4] == 'e' ? end - 4 : end - 5;
    // The digits after the first, which follow a point when there are any.
    const char* rest = first + 2;
    const int rest_length = e > first + 1 ? static_cast<int>(e - rest) : 0;
    int exponent = 0;
    for (const char* d = e + 2; d != end; ++d) exponent = 10 * exponent + (*d - '0');
    if (e[1] == '-') exponent = -exponent;
    const int point = exponent + 1;
    const int length = 1 + rest_length;

    if (point < least_point || point > most_point) return put(at, first, static_cast<std::size_t>(end - first));
    if (point <= 0) {
        at = put(at, "0.", 2);
        at = put_zeros(at, -point);
        *at++ = *first;
        return put(at, rest, static_cast<std::size_t>(rest_length));
    }
    *at++ = *first;
    if (point >= length) {
        at = put(at, rest, static_cast<std::size_t>(rest_length));
        at = put_zeros(at, point - length);
        return put(at, ".0", 2);
    }
    at = put(at, rest, static_cast<std::size_t>(point - 1));
    *at++ = '.';
    return put(at, rest + (point - 1), static_cast<std::size_t>(length - point));
}

std::string json_number_text(double value) {
    std::array<char, json_number_room> text;
    return std::string(text.data(), write_json_number(text.data(), value));
}

}  // namespace tarnek
