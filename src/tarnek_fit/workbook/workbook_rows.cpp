/*
 * Turns one data set's fit into its rows for each data sheet, with their counts and the facts
 * gathered from them. Each sheet is counted first and its rows built only if they fit. A new sheet
 * needs a case in each of the three switches, or it falls through to no rows and an empty name.
 */
#include "tarnek_fit/workbook/workbook_rows.hpp"

#include <utility>

#include "tarnek_fit/workbook/estimates_sheet.hpp"
#include "tarnek_fit/workbook/item_sheets.hpp"
#include "tarnek_fit/workbook/summary_sheet.hpp"

namespace tarnek {
namespace {

// Must agree with the number of rows that rows_of makes, since the size limit is checked against
// this count.
std::size_t rows_in(const DataSetFit& fit, DataSheet sheet) {
    switch (sheet) {
        case DataSheet::summary:
            return 1;
        case DataSheet::estimates:
            return estimate_row_count(fit);
        case DataSheet::tests:
            return fit.tests.size();
        case DataSheet::residuals:
            return fit.residuals.size();
        case DataSheet::diagnostics:
            return fit.diagnostics.size();
    }
    return 0;
}

std::vector<std::vector<SheetCell>> rows_of(const DataSetFit& fit, DataSheet sheet) {
    switch (sheet) {
        case DataSheet::summary:
            return {summary_row(fit)};
        case DataSheet::estimates:
            return estimate_rows_of(fit);
        case DataSheet::tests:
            return test_rows(fit);
        case DataSheet::residuals:
            return residual_rows(fit);
        case DataSheet::diagnostics:
            return diagnostic_rows(fit);
    }
    return {};
}

}  // namespace

std::string_view sheet_name(DataSheet sheet) {
    switch (sheet) {
        case DataSheet::summary:
            return summary_sheet_name;
        case DataSheet::estimates:
            return estimates_sheet_name;
        case DataSheet::tests:
            return tests_sheet_name;
        case DataSheet::residuals:
            return residuals_sheet_name;
        case DataSheet::diagnostics:
            return diagnostics_sheet_name;
    }
    return "";
}

WorkbookRows workbook_rows(const DataSetFit& fit) {
    WorkbookRows out;
    out.units = units_of(fit);
    out.failed = fit.failed();
    for (const DataSheet sheet : all_data_sheets) {
        SheetRows& rows = out[sheet];
        // Counted before anything is built: 1048575 rows still fit under the heading and are made,
        // while 1048576 are only counted, leaving rows and facts empty.
        rows.count = rows_in(fit, sheet);
        // Below the heading row there is room for one row fewer than the limit.
        if (rows.count >= sheet_row_limit) continue;
        rows.rows = rows_of(fit, sheet);
        for (const std::vector<SheetCell>& row : rows.rows) rows.facts.add(row);
    }
    return out;
}

}  // namespace tarnek
