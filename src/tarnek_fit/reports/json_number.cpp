#include "tarnek_fit/reports/json_number.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tarnek_fit/reports/short_json_number.hpp"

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

// The room std::to_chars is given; the longest text is 24 bytes.
constexpr std::size_t chars_room = 32;
static_assert(json_number_room >= chars_room);

// The shortest digits in the plain layout, from the text of std::to_chars
// in scientific notation without its sign, d.ddde+xx or de+xx for one
// digit, from `first` to its `e`, which may be read a piece past the end,
// for a point in [least_point, most_point].
char* lay_out_plain(char* at, const char* first, const char* e, int point) {
    // The digits after the first, which follow a point when there are any.
    const char* const rest = first + 2;
    const int rest_length = e > first + 1 ? static_cast<int>(e - rest) : 0;
    const int length = 1 + rest_length;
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

// The text of std::to_chars in scientific notation at `at` to `end`, laid
// out plainly for a point in [least_point, most_point] from a copy, which
// waits for the text to be written: for the few magnitudes that the layouts
// in place below do not take.
char* lay_out_copy(char* at, const char* end, int point) {
    std::array<char, chars_room + piece> scientific{};
    std::memcpy(scientific.data(), at, chars_room);
    const char* first = scientific.data();
    const char* const copied_e = first + (end - at) - (end[-4] == 'e' ? 4 : 5);
    if (*first == '-') {
        ++first;
        ++at;
    }
    return lay_out_plain(at, first, copied_e, point);
}

// A magnitude outside the plain window: the scientific text written in
// place, which is the text but for the few magnitudes next to the window
// whose point still falls among the plain layouts.
char* write_outside_window(char* at, double value) {
    char* const end = std::to_chars(at, at + chars_room, value, std::chars_format::scientific).ptr;
    // The exponent has two digits or three.
    const char* const e = end[-4] == 'e' ? end - 4 : end - 5;
    int exponent = 0;
    for (const char* d = e + 2; d != end; ++d) exponent = 10 * exponent + (*d - '0');
    if (e[1] == '-') exponent = -exponent;
    const int point = exponent + 1;
    if (point < least_point || point > most_point) return end;
    return lay_out_copy(at, end, point);
}

// A magnitude within the window that is neither an integer nor short: its
// point stands after its first digit and before its last, or before its
// first but at most three zeros before it. The scientific text,
// D.RRRRe+XX with an exponent of two digits, is written where it needs the
// fewest changes to be laid out, and none of it is read back but its
// exponent and a digit, a byte at a time: reading more at once would wait for
// its small writes to land.
char* write_within_window(char* at, double magnitude) {
    if (magnitude >= 1.0) {
        // DRR.RR: the digits before the point written again over the
        // text's first, as those of the magnitude's integer part, which are
        // theirs: an integer between the magnitude and its shortest digits
        // would read back to the magnitude.
        char* const end = std::to_chars(at, at + chars_room, magnitude, std::chars_format::scientific).ptr;
        const int point = 1 + 10 * (end[-2] - '0') + (end[-1] - '0');
        const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(magnitude));
        std::to_chars(at, at + point, whole);
        at[point] = '.';
        return end - 4;
    }
    // 0.00DRRRR: the text written with its point where the first digit is
    // to stand, and the zeros before it written over its first digit. Their
    // count is told from the magnitude and checked against the exponent. (The
    // doubles nearest to 0.1, 0.01 and 0.001 lie above them, so that the two
    // agree; the check keeps the layout from resting on that.)
    const int leading_zeros = magnitude >= 0.1 ? 0 : magnitude >= 0.01 ? 1 : magnitude >= 0.001 ? 2 : 3;
    char* const first = at + 1 + leading_zeros;
    char* const end = std::to_chars(first, first + chars_room, magnitude, std::chars_format::scientific).ptr;
    const int point = 1 - (10 * (end[-2] - '0') + (end[-1] - '0'));
    if (point != -leading_zeros) {
        std::memmove(at, first, chars_room);
        return lay_out_copy(at, end - (first - at), point);
    }
    const char digit = *first;
    at[0] = '0';
    at[1] = '.';
    for (int i = 0; i < leading_zeros; ++i) at[2 + i] = '0';
    at[2 + leading_zeros] = digit;
    // After the digits, or after the first when it is the only one.
    char* const e = end - 4;
    return e == first + 1 ? e + 1 : e;
}

}  // namespace

char* write_json_number(char* at, double value) {
    if (value == 0.0) {
        const bool negative = std::signbit(value);
        std::memcpy(at, negative ? "-0.0" : "0.0", negative ? 4 : 3);
        return at + (negative ? 4 : 3);
    }
    const double magnitude = std::fabs(value);
    if (!(magnitude >= least_plain_magnitude && magnitude < beyond_plain_magnitude))
        return write_outside_window(at, value);
    if (value < 0.0) *at++ = '-';
    if (const std::optional<ShortDecimal> decimal = short_decimal(magnitude)) return write_short_decimal(at, *decimal);
    return write_within_window(at, magnitude);
}

std::string json_number_text(double value) {
    std::array<char, json_number_room> text{};
    return std::string(text.data(), write_json_number(text.data(), value));
}

}  // namespace tarnek
