#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tarnek_fit/workbook/sheet_table.hpp"
#include "tarnek_fit/workbook/workbook_run.hpp"
#include "tarnek_fit/workbook/workbook_words.hpp"

namespace tarnek {

// "About": one row per item of the run, in words: the program and its
// version, the date, each input file, the counts of data sets, the options
// of the analysis and of reading the input, and the units.
// What it counts of the batch.
struct WorkbookBatch {
    std::size_t data_sets = 0;
    std::size_t failed = 0;
    SharedUnits units;
};
SheetTable about_sheet(const WorkbookRun& run, const WorkbookBatch& batch);

// "2026-01-01 00:00:00 UTC".
std::string date_words(std::int64_t seconds);

}  // namespace tarnek
