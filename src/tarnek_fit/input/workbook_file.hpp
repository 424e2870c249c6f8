#pragma once
// A workbook (.xlsx) of observations: one sheet read as a table, as a CSV
// file is read.

#include <string_view>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"

namespace tarnek {

// The first sheet, or the one `options.sheet` names, read by read_table's
// rules: its first row with a cell is the header. A cell holding a number
// is that number exactly; text is read as a CSV field is (a decimal comma
// only when options ask for it); a formula gives its cached value. Messages
// name the sheet and the cell: "book.xlsx:Sheet1!C7: expected a number,
// found 'n.d.'". A workbook that cannot be read, or whose parts pass
// `options.max_decompressed` bytes, gives one data set holding the error.
std::vector<InputDataSet> read_workbook_file(std::string_view name, std::string_view bytes,
                                             const InputOptions& options);

}  // namespace tarnek
