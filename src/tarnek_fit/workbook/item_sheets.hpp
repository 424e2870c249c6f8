#pragma once
// The sheets with a row per data set and item, named by the data set in the
// first column.

#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

inline constexpr const char* tests_sheet_name = "Tests";
inline constexpr const char* residuals_sheet_name = "Residuals";
inline constexpr const char* diagnostics_sheet_name = "Diagnostics";

// "Tests": each likelihood-ratio test, with its bootstrap where asked for.
SheetTable tests_sheet(const std::vector<DataSetFit>& fits);

// "Residuals": each observation with model 2's fitted rate, units in the
// headings where every data set shares them.
SheetTable residuals_sheet(const std::vector<DataSetFit>& fits);

// "Diagnostics": each test of each series' residuals.
SheetTable diagnostics_sheet(const std::vector<DataSetFit>& fits);

}  // namespace tarnek
