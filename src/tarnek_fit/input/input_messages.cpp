/*
 * Words the messages about unreadable input and makes text taken from that input fit to show. The
 * escaping walks the text one UTF-8 sequence at a time and goes on by a single byte where none is
 * valid, so a bad byte does not swallow the character after it.
 */
#include "tarnek_fit/input/input_messages.hpp"

#include <utility>

#include "core/text_io/utf8_text.hpp"

namespace tarnek {

namespace {

constexpr std::size_t longest_shown_field = 20;

void append_escaped(std::string& out, unsigned char byte) {
    constexpr char hex[] = "0123456789ABCDEF";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
}

}  // namespace

std::string safe_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        const std::size_t length = utf8_sequence_length(name, at);
        if (length == 0) {
            // One replacement for each bad byte, so two in a row give two.
            out += "\xEF\xBF\xBD";  // U+FFFD
            ++at;
        } else if (byte < 0x20 || byte == 0x7F) {
            append_escaped(out, byte);
            ++at;
        } else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[at + 1]) < 0xA0) {
            // U+0080 to U+009F, the C1 controls.
            constexpr char hex[] = "0123456789ABCDEF";
            const auto low = static_cast<unsigned char>(name[at + 1]);
            out += "\\u00";
            out += hex[low >> 4];
            out += hex[low & 0xF];
            at += 2;
        } else {
            out += name.substr(at, length);
            at += length;
        }
    }
    return out;
}

std::string at_line(std::string_view name, int line) {
    std::string out(name);
    out += ':';
    out += std::to_string(line);
    out += ": ";
    return out;
}

std::string at_column(std::string_view name, int line, std::size_t column) {
    std::string out(name);
    out += ':';
    out += std::to_string(line);
    out += ':';
    out += std::to_string(column);
    out += ": ";
    return out;
}

// In "é,x" the x is at offset 3 but in column 3, as é takes two bytes and one column. An offset
// inside a sequence gives the column after that character, and one past the end of the line gives
// the column after its last.
std::size_t character_column(std::string_view line, std::size_t offset) {
    std::size_t column = 1;
    for (std::size_t at = 0; at < offset && at < line.size(); ++column) {
        const std::size_t length = utf8_sequence_length(line, at);
        at += length == 0 ? 1 : length;
    }
    return column;
}

std::string shown_field(std::string_view field) {
    std::string out = "'";
    std::size_t at = 0;
    // Counts characters of the field, not of the output: an escaped byte is one of the 20 though
    // it is written as four.
    for (std::size_t shown = 0; at < field.size() && shown < longest_shown_field; ++shown) {
        const auto byte = static_cast<unsigned char>(field[at]);
        const std::size_t length = utf8_sequence_length(field, at);
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            append_escaped(out, byte);
            ++at;
        } else {
            out += field.substr(at, length);
            at += length;
        }
    }
    // Bytes are left only when the limit stopped the loop, so a field of exactly 20 characters
    // gets no dots.
    if (at < field.size()) out += "...";
    out += '\'';
    return out;
}

// The views returned are of string literals and stay valid. `integer` matters only for the two
// faults that leave the switch by break.
std::string_view number_problem(NumberFault fault, bool integer) {
    switch (fault) {
        case NumberFault::exponent_too_large:
            return "exponent too large";
        case NumberFault::magnitude_too_large:
            return "number too large";
        case NumberFault::integer_too_large:
            return "carbon type too large";
        case NumberFault::no_digits:
        case NumberFault::none:
            break;
    }
    return integer ? "expected an integer carbon type" : "expected a number";
}

std::string missing_family_column(std::string_view column) {
    std::string message = "missing column ";
    message += shown_field(column);
    message += ", whose values name the families compared";
    return message;
}

// The error is kept as given, so the caller puts the name in front of it; observations and lines
// stay empty.
InputDataSet unreadable_input(std::string_view name, std::string error) {
    InputDataSet out;
    out.name = std::string(name);
    out.error = std::move(error);
    return out;
}

}  // namespace tarnek
