#pragma once
// One data set's rows of every sheet of the workbook, made by the worker
// that analysed it, with what the workbook's formats and widths need of
// them: all that the workbook's writer is given of the data set.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/workbook/column_facts.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"
#include "tarnek_fit/workbook/workbook_words.hpp"

namespace tarnek {

// The sheets with rows of the data sets, in the workbook's order (About,
// the run's, follows them).
enum class DataSheet { summary, estimates, tests, residuals, diagnostics };
inline constexpr std::array<DataSheet, 5> all_data_sheets{DataSheet::summary, DataSheet::estimates, DataSheet::tests,
                                                          DataSheet::residuals, DataSheet::diagnostics};
std::string_view sheet_name(DataSheet sheet);

// The most rows a sheet holds, its heading row included.
constexpr std::size_t sheet_row_limit = 1048576;

struct SheetRows {
    // Its rows: not made when there are more than a sheet holds, which the
    // workbook refuses whatever else it is given.
    std::size_t count = 0;
    std::vector<std::vector<SheetCell>> rows;
    ColumnFacts facts;
};

struct WorkbookRows {
    std::array<SheetRows, all_data_sheets.size()> sheets;  // in all_data_sheets' order
    SheetUnits units;                                      // its own
    bool failed = false;

    SheetRows& operator[](DataSheet sheet) { return sheets[static_cast<std::size_t>(sheet)]; }
    const SheetRows& operator[](DataSheet sheet) const { return sheets[static_cast<std::size_t>(sheet)]; }
};

WorkbookRows workbook_rows(const DataSetFit& fit);

}  // namespace tarnek
