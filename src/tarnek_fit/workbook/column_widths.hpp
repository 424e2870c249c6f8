#pragma once

#include <vector>

#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

// Limits of a column's width, in characters of the default font, and the
// room left beside the widest text (bold headings run a little wider).
constexpr double narrowest_column = 4;
constexpr double widest_column = 60;
constexpr double column_padding = 1;

// A width for each heading that fits its heading and its cells as the
// spreadsheet shows them, within the limits. A number is shown in at most
// eleven characters whatever digits the file holds ("0.333333333"), so it is
// measured by its shortest text up to that.
std::vector<double> column_widths(const SheetTable& table);

}  // namespace tarnek
