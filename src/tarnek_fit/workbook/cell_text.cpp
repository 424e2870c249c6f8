/*
 * Copies the text from left to right, choosing at each step a piece to write, its cost in UTF-16
 * units and the input bytes it uses up. The three differ, so they are counted apart.
 */
#include "tarnek_fit/workbook/cell_text.hpp"

#include <cctype>

#include "core/text_io/utf8_text.hpp"

namespace tarnek {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view escaped_underscore = "_x005F_";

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
        const std::size_t length = utf8_sequence_length(rest, 0);
        std::string_view piece;
        std::size_t cost = 1;  // in UTF-16 code units
        std::size_t step = 1;  // bytes of `text` it stands for
        // Only the underscore is used up, as step stays 1: "_x0041_" becomes "_x005F_x0041_". The
        // closing underscore is tested in its turn, since it may open another escape.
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
        // A piece goes in whole or ends the text: with 32766 units used, a surrogate pair would
        // make 32768 and is left out.
        if (units + cost > cell_text_limit) break;
        units += cost;
        out += piece;
        i += step;
    }
    return out;
}

}  // namespace tarnek
