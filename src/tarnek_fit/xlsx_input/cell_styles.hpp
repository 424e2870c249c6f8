#pragma once
// Which cell styles of a workbook show a number as a date or a time: the
// only thing about styles that changes what a cell holds.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "tarnek_fit/xlsx_input/xml_part.hpp"

namespace tarnek {

struct CellStyles {
    std::vector<bool> shows_date;  // by cell style index (a cell's s attribute)
};

// The styles part's cell styles (its cellXfs); none for an empty document.
CellStyles cell_styles_in(const pugi::xml_document& styles);

bool shows_date(const CellStyles& styles, std::size_t style);

// Whether a number format code shows a date or a time: whether it has y, m,
// d, h or s (in either case) outside quoted text, [...] sections (colours,
// conditions, locales, elapsed time) and characters that are escaped,
// padded to or repeated ("\d", "_d", "*d").
bool is_date_format_code(std::string_view code);

// The formats every workbook has without writing them that show dates and times.
bool is_built_in_date_format(unsigned id);

}  // namespace tarnek
