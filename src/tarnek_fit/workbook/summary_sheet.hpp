#pragma once

#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

inline constexpr const char* summary_sheet_name = "Summary";

// "Summary": the summary columns, one row per data set (failed ones with
// their error), under headings in words with the units the data sets share
// and the confidence `level` of the intervals; then each data set's own
// units and a note of what it cannot estimate. The name stays in view.
SheetTable summary_sheet(const std::vector<DataSetFit>& fits, double level);

}  // namespace tarnek
