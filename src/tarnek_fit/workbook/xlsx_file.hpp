#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/shown_numbers/shown_number.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

// A sheet as it is written: its headings, the notation and width of each
// of their columns, and its rows, given one at a time by `next_row` into its
// argument.
struct SheetToWrite {
    std::string name;
    std::vector<std::string> headings;
    int frozen_columns = 0;  // kept in view with the heading row
    std::vector<Notation> notations;
    std::vector<double> widths;
    std::function<RowRead(std::vector<SheetCell>&)> next_row;
};

// A table held whole, with the notations and widths of its cells; `table`
// must outlive it.
SheetToWrite sheet_to_write(const SheetTable& table);

// Writes `sheets` as one workbook straight to `file`, headings bold and
// wrapped, the heading row (and a sheet's frozen columns) frozen, each number
// in the format number_format gives it in its column's notation, and
// `created` (seconds since 1970-01-01T00:00:00Z) as the document's creation
// date, so that the same sheets give the same bytes. Nothing is checked or
// kept safe about `file` itself: it is a scratch file of the caller's.
// Returns nullopt, or why it failed.
std::optional<std::string> write_xlsx(const std::string& file, const std::vector<SheetToWrite>& sheets,
                                      std::int64_t created);

}  // namespace tarnek
