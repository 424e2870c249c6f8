#pragma once
// Just enough UTF-8 to count characters and keep messages and names valid
// text, whatever bytes an input file holds.

#include <cstddef>
#include <string_view>

namespace tarnek {

// The length of the well-formed UTF-8 sequence that begins at text[at]
// (1 to 4), or 0 when the bytes there are not one (overlong forms, surrogates
// and values beyond U+10FFFF included).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

bool is_valid_utf8(std::string_view text);

}  // namespace tarnek
