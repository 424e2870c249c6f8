#pragma once
// A table of observations, from a CSV file or a workbook sheet: a header row
// naming the columns, then one observation per row.

#include <string_view>
#include <variant>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"
#include "tarnek_fit/input/table_header.hpp"
#include "tarnek_fit/input/table_rows.hpp"

namespace tarnek {

// The header of a table, read from its first row; or, when it cannot be
// read, the one data set that the table gives.
std::variant<Header, InputDataSet> read_table_header(std::string_view name, TableRows& rows,
                                                     const InputOptions& options);

// The data sets of a table; the first row is the header. Without a sample
// column the table is one data set named `name`; with one, each sample value
// is a data set "name:sample", in the order the samples first appear, its
// rows anywhere in the table. A row that cannot be read fails its own
// sample's data set (a row whose sample cannot be told, the data set
// "name:"); a table that cannot be read gives one data set holding the
// error. Rows are read as read_row reads them.
std::vector<InputDataSet> read_table(std::string_view name, TableRows& rows, const InputOptions& options);

// The name of a sample's data set in the table `name`.
std::string sample_data_set_name(std::string_view name, const std::optional<std::string>& sample);

}  // namespace tarnek
