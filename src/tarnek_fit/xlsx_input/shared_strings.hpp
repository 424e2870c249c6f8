#pragma once
// The strings of a workbook: the shared strings part and the inline strings
// of cells, which hold their text the same way.

#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/xlsx_input/xml_part.hpp"

namespace tarnek {

// The text of a string item (an <si> or a cell's <is>): its <t>, or its
// rich-text runs' <t> joined; phonetic runs (<rPh>) are a reading aid, not text.
std::string string_item_text(pugi::xml_node item);

// The shared strings part's strings by index; none for an empty document.
std::vector<std::string> shared_strings_in(const pugi::xml_document& shared_strings);

// The text with the escapes of characters XML cannot hold decoded: "_x000D_"
// is a carriage return, "_x005F_" an underscore (so that "_x005F_x000D_" is
// the text "_x000D_").
std::string unescaped_text(std::string_view text);

}  // namespace tarnek
