#pragma once
// The sheets with a row per data set and item, named by the data set in the
// first column.

#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"
#include "tarnek_fit/workbook/workbook_words.hpp"

namespace tarnek {

inline constexpr const char* tests_sheet_name = "Tests";
inline constexpr const char* residuals_sheet_name = "Residuals";
inline constexpr const char* diagnostics_sheet_name = "Diagnostics";

// "Tests": each likelihood-ratio test, with its bootstrap where asked for.
std::vector<std::string> tests_headings();
std::vector<std::vector<SheetCell>> test_rows(const DataSetFit& fit);

// "Residuals": each observation with model 2's fitted rate, the `units`
// every data set shares in the headings.
std::vector<std::string> residuals_headings(const SheetUnits& units);
std::vector<std::vector<SheetCell>> residual_rows(const DataSetFit& fit);

// "Diagnostics": each test of each series' residuals.
std::vector<std::string> diagnostics_headings();
std::vector<std::vector<SheetCell>> diagnostic_rows(const DataSetFit& fit);

}  // namespace tarnek
