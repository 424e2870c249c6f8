#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnek {

// The most a cell holds, in UTF-16 code units.
constexpr std::size_t cell_text_limit = 32767;

// `text` as a cell can hold it and show it back unchanged. Bytes that are
// not UTF-8, NUL and the code points XML cannot carry become U+FFFD, as the
// JSON output does with them. A literal "_xHHHH_" would be read as an escaped
// character, so its underscore is itself escaped ("_x005F_"). What does not
// fit in cell_text_limit is cut off at a character.
std::string cell_text(std::string_view text);

}  // namespace tarnek
