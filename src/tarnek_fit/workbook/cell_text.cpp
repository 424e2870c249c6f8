#include "tarnek_fit/workbook/cell_text.hpp"

#include <cctype>

namespace tarnek {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view escaped_underscore = "_x005F_";

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `bytes`, or 0.
// Overlong forms, surrogates and code points beyond U+10FFFF are not
// well-formed.
std::size_t sequence_length(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!continuation(at(i))) return 0;
    }
    return length;
}

// U+FFFE and U+FFFF are well-formed but not characters XML allows.
bool xml_noncharacter(std::string_view sequence) { return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF"; }

bool starts_escape(std::string_view rest) {
    if (rest.size() < 7 || rest[0] != '_' || rest[1] != 'x' || rest[6] != '_') return false;
    for (std::size_t i = 2; i < 6; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(rest[i]))) return false;
    }
    return true;
}

}  // namespace

std::string cell_text(std::string_view text) {
    std::string out;
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        const std::size_t length = sequence_length(rest);
        std::string_view piece;
        std::size_t cost = 1;  // in UTF-16 code units
        std::size_t step = 1;  // bytes of `text` it stands for
        if (starts_escape(rest)) {
            piece = escaped_underscore;
            cost = escaped_underscore.size();
        } else if (length == 0 || rest[0] == '\0' || xml_noncharacter(rest.substr(0, length))) {
            piece = replacement;
            step = length == 0 ? 1 : length;
        } else {
            piece = rest.substr(0, length);
            cost = length == 4 ? 2 : 1;  // beyond the basic plane: a surrogate pair
            step = length;
        }
        if (units + cost > cell_text_limit) break;
        units += cost;
        out += piece;
        i += step;
    }
    return out;
}

}  // namespace tarnek
