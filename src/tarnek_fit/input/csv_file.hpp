#pragma once
// A CSV file of observations: a header row naming the columns, then one
// observation per record.

#include <string_view>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"

namespace tarnek {

// Its rows are read as read_table reads them. The delimiter (comma,
// semicolon or tab) is the header's commonest; fields may be quoted, and a
// quoted field may hold delimiters and line breaks. A decimal comma is read
// in a file delimited by semicolons or tabs, or when options ask for it.
std::vector<InputDataSet> read_csv_file(std::string_view name, std::string_view contents,
                                        const InputOptions& options = {});

}  // namespace tarnek
