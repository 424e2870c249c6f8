/*
 * Checks UTF-8 one sequence at a time: the lead byte fixes the length and the range allowed for
 * the second byte, and whole texts are checked by stepping from sequence to sequence until the end
 * or the first 0.
 */
#include "core/text_io/utf8_text.hpp"

namespace tarnek {

namespace {

// Plain char may be signed, which would make bytes from 0x80 up negative and break the range
// comparisons.
unsigned char byte_at(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

bool is_continuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const unsigned char lead = byte_at(text, at);
    if (lead < 0x80) return 1;

    std::size_t length = 0;
    // The second byte's range is narrower after some lead bytes: that is what
    // excludes overlong forms, surrogates and values beyond U+10FFFF.
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_low = 0xA0;
        // ED A0 80 would encode the surrogate U+D800; 0xA0 exceeds 0x9F, so it is refused.
        if (lead == 0xED) second_high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_low = 0x90;
        if (lead == 0xF4) second_high = 0x8F;
    } else {
        return 0;
    }
    // The subtraction cannot wrap, since at < text.size() was established above.
    if (text.size() - at < length) return 0;
    const unsigned char second = byte_at(text, at + 1);
    if (second < second_low || second > second_high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!is_continuation(byte_at(text, at + i))) return 0;
    }
    return length;
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_sequence_length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace tarnek
