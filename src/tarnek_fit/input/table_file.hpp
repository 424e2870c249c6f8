#pragma once
// A table of observations, from a CSV file or a workbook sheet: a header row
// naming the columns, then one observation per row.

#include <string_view>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"
#include "tarnek_fit/input/table_rows.hpp"

namespace tarnek {

// The header names, in any case: conc or concentration, rate, type or
// carbon_type, and optionally sample, each with a unit in parentheses or
// brackets if wanted; other columns are not used, with a note. The first row
// is the header. Without a sample column the table is one data set named
// `name`; with one, each sample value is a data set "name:sample", in the
// order the samples first appear. Concentration and rate are read as the
// free-form reader reads a real, the type as it reads an integer, and each
// field must be that number and nothing else; a missing concentration or
// rate leaves its observation out. A row that cannot be read fails its own
// sample's data set; a table that cannot be read gives one data set holding
// the error. `options` may name the columns otherwise.
std::vector<InputDataSet> read_table(std::string_view name, TableRows& rows, const InputOptions& options);

}  // namespace tarnek
