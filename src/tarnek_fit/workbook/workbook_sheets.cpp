/*
 * Builds the workbook's sheets as whole tables in memory, and checks beforehand whether any would
 * be too long. workbook_sheets does no check of its own, so too_many_rows has to be asked first.
 * That check adds up each data set's item counts without making a row.
 */
#include "tarnek_fit/workbook/workbook_sheets.hpp"

#include <utility>

#include "tarnek_fit/workbook/about_sheet.hpp"
#include "tarnek_fit/workbook/estimates_sheet.hpp"
#include "tarnek_fit/workbook/item_sheets.hpp"
#include "tarnek_fit/workbook/summary_sheet.hpp"

namespace tarnek {
namespace {

// The rows of a sheet with one per data set and item.
std::size_t item_rows(const std::vector<DataSetFit>& fits, std::size_t (*items_of)(const DataSetFit&)) {
    std::size_t rows = 0;
    for (const DataSetFit& fit : fits) rows += items_of(fit);
    return rows;
}

// Plain functions, since item_rows takes a function pointer and a member's size cannot be passed
// as one.
std::size_t tests_of(const DataSetFit& fit) { return fit.tests.size(); }
std::size_t residuals_of(const DataSetFit& fit) { return fit.residuals.size(); }
std::size_t diagnostics_of(const DataSetFit& fit) { return fit.diagnostics.size(); }

}  // namespace

std::vector<SheetTable> workbook_sheets(const std::vector<DataSetFit>& fits, const WorkbookRun& run) {
    const double level = run.options.level;
    return {summary_sheet(fits, level), estimates_sheet(fits, level), tests_sheet(fits),
            residuals_sheet(fits),      diagnostics_sheet(fits),      about_sheet(run, fits)};
}

std::optional<std::string> too_many_rows(const std::vector<DataSetFit>& fits) {
    const std::pair<const char*, std::size_t> sheets[] = {
        {summary_sheet_name, fits.size()},
        {estimates_sheet_name, item_rows(fits, estimate_rows)},
        {tests_sheet_name, item_rows(fits, tests_of)},
        {residuals_sheet_name, item_rows(fits, residuals_of)},
        {diagnostics_sheet_name, item_rows(fits, diagnostics_of)},
        // About has a row for each input file besides a few of its own.
    };
    for (const auto& [name, rows] : sheets) {
        // The count leaves out the heading row, hence >= here and the + 1 in the message: 1048576
        // rows are reported as 1048577. The first sheet over the limit, in the order above, is the
        // one named.
        if (rows >= sheet_row_limit) {
            return std::string(name) + " would have " + std::to_string(rows + 1) + " rows, more than a sheet holds (" +
                   std::to_string(sheet_row_limit) + ")";
        }
    }
    return std::nullopt;
}

}  // namespace tarnek
