#pragma once
// A CSV file of observations: a header row naming the columns, then one
// observation per row.

#include <string_view>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"

namespace tarnek {

// The header names, in any case: conc or concentration, rate, type or
// carbon_type, and optionally sample. Blank lines are skipped; the first other
// line is the header. Without a sample column the file is one data set named
// `name`; with one, each sample value is a data set "name:sample", in the
// order the samples first appear. Concentration and rate are read as the
// free-form reader reads a real, the type as it reads an integer, and each
// field must be that number and nothing else. A file that cannot be read
// gives one data set holding the error. `options` may name the columns
// otherwise and force a decimal comma.
std::vector<InputDataSet> read_csv_file(std::string_view name, std::string_view contents,
                                        const InputOptions& options = {});

}  // namespace tarnek
