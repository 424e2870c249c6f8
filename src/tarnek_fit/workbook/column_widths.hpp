#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/workbook/number_format.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

// Limits of a column's width, in characters of the default font, and the
// room left beside the widest text (bold headings run a little wider).
constexpr double narrowest_column = 4;
constexpr double widest_column = 60;
constexpr double column_padding = 1;
// A heading longer than this wraps onto more lines rather than widen its
// column further.
constexpr std::size_t heading_line = 24;

// A width for each heading that fits its heading and its cells as the
// spreadsheet shows them, within the limits: a number by the text its format
// shows in its column's notation (`notations`, one for each heading), not by
// the digits the file holds.
std::vector<double> column_widths(const SheetTable& table, const std::vector<Notation>& notations);

// The same from the headings and the length of each column's longest cell
// as shown (ColumnFacts::longest), for a sheet whose rows are not kept.
std::vector<double> column_widths(const std::vector<std::string>& headings, const std::vector<std::size_t>& longest);

// The lines `heading` takes, wrapped at its spaces, in a column `width` wide.
int heading_lines(std::string_view heading, double width);

}  // namespace tarnek
