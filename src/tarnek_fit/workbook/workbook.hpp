#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// The batch's results as a spreadsheet workbook at `path`, written whole or
// not at all ("-" is standard output). Four sheets: Summary (the CSV's rows,
// failed data sets with their error), Estimates, Tests and Residuals, one
// row per data set and item. Headings are bold and stay in view; numbers are
// numbers; a value that does not exist is a blank cell. Returns nullopt, or
// why it failed ("book.xlsx: cannot write: No such file or directory").
std::optional<std::string> write_workbook(const std::string& path, const std::vector<DataSetFit>& fits);

}  // namespace tarnek
