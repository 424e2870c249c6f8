/*
 * Turns a workbook's string markup into UTF-8 text. shared_strings_in hands each item of the table
 * to string_item_text, which picks out the text elements, directly or inside rich-text runs, and
 * passes the text of each through unescaped_text. That decoder scans from left to right, asks
 * escaped_unit whether an escape starts at the current position, and writes the decoded characters
 * with append_utf8. No state is kept between calls.
 */
#include "tarnek_fit/xlsx_input/shared_strings.hpp"

#include <cstdint>
#include <optional>

namespace tarnek {
namespace {

// The code unit of an escape "_xHHHH_" at `at`.
std::optional<std::uint32_t> escaped_unit(std::string_view text, std::size_t at) {
    // `at` must not be past the end, as the subtraction is unsigned and would wrap. An escape is
    // seven characters long, so the indexes up to at + 6 are in range once this check has passed.
    if (text.size() - at < 7 || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return std::nullopt;
    std::uint32_t unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        unit *= 16;
        if (c >= '0' && c <= '9') {
            unit += static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            unit += static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            unit += static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    return unit;
}

void append_utf8(std::string& text, std::uint32_t code_point) {
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        // For 0xE9 the two bytes are 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
        text += static_cast<char>(0xC0 | (code_point >> 6));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        text += static_cast<char>(0xE0 | (code_point >> 12));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code_point >> 18));
        text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string unescaped_text(std::string_view text) {
    std::string plain;
    // An escape of seven bytes decodes to three at most and a pair of fourteen to four, so the
    // result never outgrows this.
    plain.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::optional<std::uint32_t> unit = escaped_unit(text, at);
        if (!unit) {
            plain += text[at++];
            continue;
        }
        // Decoded characters are not scanned again: in "_x005F_x000D_" the first seven characters
        // give "_", and the remaining "x000D_" is copied as it stands.
        at += 7;
        std::uint32_t code_point = *unit;
        if (is_high_surrogate(*unit)) {
            // If the next escape is no low half, `at` stays before it and the next turn of the
            // loop decodes it by itself.
            const std::optional<std::uint32_t> low = escaped_unit(text, at);
            if (low && is_low_surrogate(*low)) {
                // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                code_point = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
                at += 7;
            } else {
                code_point = 0xFFFD;  // half a character
            }
        } else if (is_low_surrogate(*unit)) {
            // A low half without a high one before it is no character, and UTF-8 has no valid form
            // for it.
            code_point = 0xFFFD;
        }
        append_utf8(plain, code_point);
    }
    return plain;
}

std::string string_item_text(pugi::xml_node item) {
    std::string text;
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = local_name(child.name());
        if (name == "t") {
            text += unescaped_text(element_text(child));
        } else if (name == "r") {
            // A run without a text element gives a null node here, which adds nothing.
            text += unescaped_text(element_text(child_element(child, "t")));
        }
    }
    return text;
}

std::vector<std::string> shared_strings_in(const pugi::xml_document& shared_strings) {
    std::vector<std::string> strings;
    visit_children(child_element(shared_strings, "sst"), "si", [&](pugi::xml_node item) {
        // Empty strings are added too, since leaving one out would shift the index of every string
        // after it.
        strings.push_back(string_item_text(item));
        return true;
    });
    return strings;
}

}  // namespace tarnek
