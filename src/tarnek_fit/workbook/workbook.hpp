#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/workbook/workbook_run.hpp"

namespace tarnek {

// The batch's results as a spreadsheet workbook at `path`, written whole or
// not at all ("-" is standard output). Six sheets: Summary (the CSV's rows,
// failed data sets with their error), Estimates, Tests, Residuals and
// Diagnostics, one row per data set and item, and About, the run as `run`
// describes it. Headings are in words, bold, and stay in view; numbers are
// numbers with every digit, shown to their precision; a value that does not
// exist is a blank cell, with a note where it cannot be estimated. The
// document's date is the run's, so that the same run gives the same bytes.
// Returns nullopt, or why it failed ("book.xlsx: cannot write: No such file
// or directory").
std::optional<std::string> write_workbook(const std::string& path, const std::vector<DataSetFit>& fits,
                                          const WorkbookRun& run);

}  // namespace tarnek
