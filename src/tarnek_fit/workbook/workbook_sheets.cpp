#include "tarnek_fit/workbook/workbook_sheets.hpp"

#include <utility>

#include "tarnek_fit/reports/summary_columns.hpp"

namespace tarnek {
namespace {

constexpr const char* summary_name = "Summary";
constexpr const char* estimates_name = "Estimates";
constexpr const char* tests_name = "Tests";
constexpr const char* residuals_name = "Residuals";

// The rows of a sheet with one per data set and item.
template <typename Item>
std::size_t item_rows(const std::vector<DataSetFit>& fits, std::vector<Item> DataSetFit::*items) {
    std::size_t rows = 0;
    for (const DataSetFit& fit : fits) rows += (fit.*items).size();
    return rows;
}

struct SummaryCell {
    SheetCell operator()(const std::string& text) const { return text_cell(text); }
    SheetCell operator()(int count) const { return number_cell(count); }
    SheetCell operator()(double number) const { return number_cell(number); }
};

SheetTable summary_sheet(const std::vector<DataSetFit>& fits) {
    const std::vector<SummaryColumn> columns = summary_columns();
    SheetTable table{summary_name, {}, {}, 1};
    for (const SummaryColumn& column : columns) table.headings.push_back(column.heading);
    for (const DataSetFit& fit : fits) {
        std::vector<SheetCell>& row = table.rows.emplace_back();
        for (const SummaryColumn& column : columns) {
            row.push_back(std::visit(SummaryCell{}, column.value(fit)));
        }
    }
    return table;
}

SheetTable estimates_sheet(const std::vector<DataSetFit>& fits) {
    SheetTable table{estimates_name,
                     {"name", "term", "estimate", "std_error", "std_error_observed", "conf_low",
                      "conf_high", "conf_method", "wald_low", "wald_high", "boot_low", "boot_high"},
                     {},
                     0};
    table.rows.reserve(item_rows(fits, &DataSetFit::estimates));
    for (const DataSetFit& fit : fits) {
        for (const Estimate& e : fit.estimates) {
            table.rows.push_back({text_cell(fit.name), text_cell(e.term), number_cell(e.estimate),
                                  number_cell(e.std_error), number_cell(e.std_error_observed),
                                  number_cell(e.conf_low), number_cell(e.conf_high),
                                  text_cell(e.conf_method), number_cell(e.wald_low),
                                  number_cell(e.wald_high), number_cell(e.boot_low),
                                  number_cell(e.boot_high)});
        }
    }
    return table;
}

SheetTable tests_sheet(const std::vector<DataSetFit>& fits) {
    SheetTable table{tests_name,
                     {"name", "test", "statistic", "df", "p_value", "p_value_bootstrap",
                      "p_value_bootstrap_se", "bootstrap_replicates", "bootstrap_failed"},
                     {},
                     0};
    table.rows.reserve(item_rows(fits, &DataSetFit::tests));
    for (const DataSetFit& fit : fits) {
        for (const TestResult& t : fit.tests) {
            table.rows.push_back(
                {text_cell(fit.name), text_cell(t.name), number_cell(t.statistic),
                 number_cell(t.df), number_cell(t.p_value), number_cell(t.p_value_bootstrap),
                 number_cell(t.p_value_bootstrap_se), number_cell(t.bootstrap_replicates),
                 number_cell(t.bootstrap_failed)});
        }
    }
    return table;
}

SheetTable residuals_sheet(const std::vector<DataSetFit>& fits) {
    SheetTable table{residuals_name, {"name", "conc", "rate", "type", "fitted", "residual"}, {}, 0};
    table.rows.reserve(item_rows(fits, &DataSetFit::residuals));
    for (const DataSetFit& fit : fits) {
        for (const Residual& r : fit.residuals) {
            table.rows.push_back({text_cell(fit.name), number_cell(r.conc), number_cell(r.rate),
                                  number_cell(r.type), number_cell(r.fitted),
                                  number_cell(r.residual)});
        }
    }
    return table;
}

}  // namespace

std::vector<SheetTable> workbook_sheets(const std::vector<DataSetFit>& fits) {
    return {summary_sheet(fits), estimates_sheet(fits), tests_sheet(fits), residuals_sheet(fits)};
}

std::optional<std::string> too_many_rows(const std::vector<DataSetFit>& fits) {
    const std::pair<const char*, std::size_t> sheets[] = {
        {summary_name, fits.size()},
        {estimates_name, item_rows(fits, &DataSetFit::estimates)},
        {tests_name, item_rows(fits, &DataSetFit::tests)},
        {residuals_name, item_rows(fits, &DataSetFit::residuals)}};
    for (const auto& [name, rows] : sheets) {
        if (rows >= sheet_row_limit) {
            return std::string(name) + " would have " + std::to_string(rows + 1) +
                   " rows, more than a sheet holds (" + std::to_string(sheet_row_limit) + ")";
        }
    }
    return std::nullopt;
}

}  // namespace tarnek
