#pragma once

#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"
#include "tarnek_fit/workbook/workbook_words.hpp"

namespace tarnek {

inline constexpr const char* summary_sheet_name = "Summary";

// "Summary": the summary columns, one row per data set (failed ones with
// their error), under headings in words with the `units` the data sets
// share and the confidence `level` of the intervals; then each data set's
// own units and a note of what it cannot estimate. The name stays in view.
inline constexpr int summary_frozen_columns = 1;
std::vector<std::string> summary_headings(const SheetUnits& units, double level);
std::vector<SheetCell> summary_row(const DataSetFit& fit);

}  // namespace tarnek
