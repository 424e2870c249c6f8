#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"
#include "tarnek_fit/workbook/workbook_run.hpp"

namespace tarnek {

// "About": one row per item of the run, in words: the program and its
// version, the date, each input file, the counts of data sets, the options
// of the analysis and of reading the input, and the units.
SheetTable about_sheet(const WorkbookRun& run, const std::vector<DataSetFit>& fits);

// "2026-01-01 00:00:00 UTC".
std::string date_words(std::int64_t seconds);

}  // namespace tarnek
