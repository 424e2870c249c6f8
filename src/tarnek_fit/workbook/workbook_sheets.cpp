#include "tarnek_fit/workbook/workbook_sheets.hpp"

#include <optional>
#include <utility>

#include "tarnek_fit/reports/summary_columns.hpp"
#include "tarnek_fit/results/limit_reporting.hpp"

namespace tarnek {
namespace {

constexpr const char* summary_name = "Summary";
constexpr const char* estimates_name = "Estimates";
constexpr const char* tests_name = "Tests";
constexpr const char* residuals_name = "Residuals";

// The rows of a sheet with one per data set and item.
std::size_t item_rows(const std::vector<DataSetFit>& fits, std::size_t (*items_of)(const DataSetFit&)) {
    std::size_t rows = 0;
    for (const DataSetFit& fit : fits) rows += items_of(fit);
    return rows;
}

std::size_t estimates_of(const DataSetFit& fit) {
    if (!fit.estimates) return 0;
    return all_terms.size() + (fit.estimates->initial_slope ? 1 : 0);
}
std::size_t tests_of(const DataSetFit& fit) { return fit.tests.size(); }
std::size_t residuals_of(const DataSetFit& fit) { return fit.residuals.size(); }

// A number where it exists, else a blank cell.
SheetCell bound_cell(const std::optional<double>& bound) { return bound ? number_cell(*bound) : SheetCell{}; }

SheetCell bootstrap_p_cell(const TestResult& t, double MonteCarloP::*field) {
    if (!t.bootstrap || !t.bootstrap->p_value) return SheetCell{};
    return number_cell((*t.bootstrap->p_value).*field);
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
                     {"name", "term", "estimate", "std_error", "std_error_observed", "conf_low", "conf_high",
                      "conf_method", "wald_low", "wald_high", "boot_low", "boot_high", "calibrated_low",
                      "calibrated_high", "calibrated_cutoff", "limit"},
                     {},
                     0};
    table.rows.reserve(item_rows(fits, estimates_of));
    for (const DataSetFit& fit : fits) {
        if (!fit.estimates) continue;
        const auto add_row = [&](std::string_view label, const Estimate& e, const std::optional<RunsTo>& runs_to) {
            const std::optional<ProfileInterval>& profile = e.profile;
            const std::optional<ConfidenceInterval>& wald = e.wald;
            const std::optional<ConfidenceInterval>& bootstrap = e.bootstrap;
            const std::optional<CalibratedInterval>& calibrated = e.calibrated;
            // At a limit of K, where the term runs to in place of a number.
            const SheetCell estimate = runs_to ? text_cell(arrow_text(*runs_to)) : number_cell(e.estimate);
            table.rows.push_back(
                {text_cell(fit.name), text_cell(label), estimate, number_cell(e.std_error),
                 number_cell(e.std_error_observed), profile ? bound_cell(profile->low) : SheetCell{},
                 profile ? bound_cell(profile->high) : SheetCell{},
                 profile ? text_cell(profile_method_name) : SheetCell{}, wald ? number_cell(wald->low) : SheetCell{},
                 wald ? number_cell(wald->high) : SheetCell{}, bootstrap ? number_cell(bootstrap->low) : SheetCell{},
                 bootstrap ? number_cell(bootstrap->high) : SheetCell{},
                 calibrated ? bound_cell(calibrated->interval.low) : SheetCell{},
                 calibrated ? bound_cell(calibrated->interval.high) : SheetCell{},
                 calibrated ? number_cell(calibrated->cutoff) : SheetCell{},
                 e.limit ? text_cell(name(*e.limit)) : SheetCell{}});
        };
        const Model2Estimates& estimates = *fit.estimates;
        for (const Term term : all_terms) add_row(name(term), estimates.terms[term], runs_to(estimates, term));
        if (estimates.initial_slope) add_row(initial_slope_name, *estimates.initial_slope, std::nullopt);
    }
    return table;
}

SheetTable tests_sheet(const std::vector<DataSetFit>& fits) {
    SheetTable table{tests_name,
                     {"name", "test", "statistic", "df", "p_value", "p_value_bootstrap", "p_value_bootstrap_se",
                      "bootstrap_replicates", "bootstrap_failed", "statistic_bartlett", "p_value_bartlett"},
                     {},
                     0};
    table.rows.reserve(item_rows(fits, tests_of));
    for (const DataSetFit& fit : fits) {
        for (const TestResult& t : fit.tests) {
            // Without the bootstrap no replicate was drawn, and none failed.
            const std::optional<BootstrapRefits>& refits = t.bootstrap;
            table.rows.push_back(
                {text_cell(fit.name), text_cell(name(t.test)), number_cell(t.statistic), number_cell(t.df),
                 number_cell(t.p_value), bootstrap_p_cell(t, &MonteCarloP::estimate),
                 bootstrap_p_cell(t, &MonteCarloP::std_error), number_cell(refits ? refits->replicates : 0),
                 number_cell(refits ? refits->failed : 0),
                 refits && refits->bartlett ? number_cell(refits->bartlett->statistic) : SheetCell{},
                 refits && refits->bartlett ? number_cell(refits->bartlett->p_value) : SheetCell{}});
        }
    }
    return table;
}

SheetTable residuals_sheet(const std::vector<DataSetFit>& fits) {
    SheetTable table{residuals_name, {"name", "conc", "rate", "type", "fitted", "residual"}, {}, 0};
    table.rows.reserve(item_rows(fits, residuals_of));
    for (const DataSetFit& fit : fits) {
        for (const Residual& r : fit.residuals) {
            table.rows.push_back({text_cell(fit.name), number_cell(r.conc), number_cell(r.rate), number_cell(r.type),
                                  number_cell(r.fitted), number_cell(r.residual)});
        }
    }
    return table;
}

}  // namespace

std::vector<SheetTable> workbook_sheets(const std::vector<DataSetFit>& fits) {
    return {summary_sheet(fits), estimates_sheet(fits), tests_sheet(fits), residuals_sheet(fits)};
}

std::optional<std::string> too_many_rows(const std::vector<DataSetFit>& fits) {
    const std::pair<const char*, std::size_t> sheets[] = {{summary_name, fits.size()},
                                                          {estimates_name, item_rows(fits, estimates_of)},
                                                          {tests_name, item_rows(fits, tests_of)},
                                                          {residuals_name, item_rows(fits, residuals_of)}};
    for (const auto& [name, rows] : sheets) {
        if (rows >= sheet_row_limit) {
            return std::string(name) + " would have " + std::to_string(rows + 1) + " rows, more than a sheet holds (" +
                   std::to_string(sheet_row_limit) + ")";
        }
    }
    return std::nullopt;
}

}  // namespace tarnek
