#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"
#include "tarnek_fit/workbook/workbook_run.hpp"

namespace tarnek {

// The workbook's sheets in their order: Summary (the summary columns, one
// row per data set, the name kept in view), Estimates, Tests, Residuals and
// Diagnostics (one row per data set and item, named by the data set in the
// first column), and About (the run). The sheets that came later follow the
// first four, which keep their places.
std::vector<SheetTable> workbook_sheets(const std::vector<DataSetFit>& fits, const WorkbookRun& run);

// The most rows a sheet holds, its heading row included.
constexpr std::size_t sheet_row_limit = 1048576;

// Why the sheets cannot be written, when one would have more rows than a
// sheet holds ("Residuals would have 1048577 rows, ..."), found from the
// counts alone so that nothing that large is built first.
std::optional<std::string> too_many_rows(const std::vector<DataSetFit>& fits);

}  // namespace tarnek
