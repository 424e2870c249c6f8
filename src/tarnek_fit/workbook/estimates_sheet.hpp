#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

inline constexpr const char* estimates_sheet_name = "Estimates";

// "Estimates": a row per data set and term of model 2 (and B/K where K runs
// to infinity), each number to the precision of the row's standard error,
// the intervals at `level`, the limit of K a term lies at, the row's unit
// and a note of why a cell is blank. A term at a limit has a blank estimate.
std::vector<std::string> estimate_headings(double level);
std::vector<std::vector<SheetCell>> estimate_rows_of(const DataSetFit& fit);

// How many rows a data set has there.
std::size_t estimate_row_count(const DataSetFit& fit);

}  // namespace tarnek
