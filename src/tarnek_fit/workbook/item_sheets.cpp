/*
 * Builds headings and rows for three sheets whose rows correspond one to one to lists in a data
 * set's fit: its tests, its residuals and its diagnostics. Each row starts with the name of the
 * fit, so the rows of several data sets can follow one another in one table. Headings and rows
 * come from separate functions and agree by position alone, so a change to one needs the same
 * change to the other. An empty list gives no rows.
 */
#include "tarnek_fit/workbook/item_sheets.hpp"

#include <cstddef>
#include <optional>

#include "tarnek_fit/workbook/workbook_words.hpp"

namespace tarnek {
namespace {

constexpr int p_value_digits = 6;  // as the text report shows them
constexpr Digits p_value = Significant{p_value_digits};

// A bootstrap P-value to the precision of its Monte Carlo error.
SheetCell bootstrap_p_cell(const TestResult& t, double MonteCarloP::*field) {
    // Either layer may be missing: the bootstrap itself, or the P-value within it.
    if (!t.bootstrap || !t.bootstrap->p_value) return SheetCell{};
    const MonteCarloP& p = *t.bootstrap->p_value;
    // `field` picks the estimate or its standard error, and both are cut by the same error. With
    // an error of 0.0123, an estimate of 0.04567 is shown as 0.046 and the error as 0.012 in fixed
    // notation.
    return number_cell(p.*field, ToStandardError{p.std_error});
}

}  // namespace

std::vector<std::string> tests_headings() {
    return {"Data set",
            "Test",
            "Statistic",
            "Degrees of freedom",
            "P-value",
            "Bootstrap P-value",
            "Standard error of the bootstrap P-value",
            "Bootstrap replicates",
            "Failed bootstrap refits",
            "Bartlett-corrected statistic",
            "Bartlett-corrected P-value"};
}

std::vector<std::vector<SheetCell>> test_rows(const DataSetFit& fit) {
    std::vector<std::vector<SheetCell>> rows;
    rows.reserve(fit.tests.size());
    for (const TestResult& t : fit.tests) {
        // Without the bootstrap no replicate was drawn, and none failed.
        const std::optional<BootstrapRefits>& refits = t.bootstrap;
        // Points into the fit, which outlasts the loop. Null covers both a test without a
        // bootstrap and a bootstrap without the correction.
        const BartlettCorrected* bartlett = refits && refits->bartlett ? &*refits->bartlett : nullptr;
        // Without a bootstrap the two counts are 0, while its P-value, the standard error and the
        // corrected values are blank.
        rows.push_back({sheet_text(fit.name), sheet_text(name(t.test)), number_cell(t.statistic),
                        number_cell(t.df, Whole{}), number_cell(t.p_value, p_value),
                        bootstrap_p_cell(t, &MonteCarloP::estimate), bootstrap_p_cell(t, &MonteCarloP::std_error),
                        number_cell(refits ? refits->replicates : 0, Whole{}),
                        number_cell(refits ? refits->failed : 0, Whole{}),
                        bartlett ? number_cell(bartlett->statistic) : SheetCell{},
                        bartlett ? number_cell(bartlett->p_value, p_value) : SheetCell{}});
    }
    return rows;
}

std::vector<std::string> residuals_headings(const SheetUnits& units) {
    // Observed rate, fitted rate and residual are measured alike, so one unit text serves three
    // headings.
    const std::optional<std::string> rate = unit_text(Dimension::rate, units);
    return {"Data set",
            with_unit("Concentration", unit_text(Dimension::concentration, units)),
            with_unit("Rate", rate),
            "Carbon type",
            with_unit("Fitted rate", rate),
            with_unit("Residual", rate)};
}

std::vector<std::vector<SheetCell>> residual_rows(const DataSetFit& fit) {
    std::vector<std::vector<SheetCell>> rows;
    rows.reserve(fit.residuals.size());
    for (const Residual& r : fit.residuals) {
        // The fitted rate and the residual are copied as the fit stored them; nothing is
        // recomputed here.
        rows.push_back({sheet_text(fit.name), number_cell(r.conc), number_cell(r.rate), number_cell(r.type, Whole{}),
                        number_cell(r.fitted), number_cell(r.residual)});
    }
    return rows;
}

std::vector<std::string> diagnostics_headings() { return {"Data set", "Series", "Test", "Statistic", "P-value"}; }

std::vector<std::vector<SheetCell>> diagnostic_rows(const DataSetFit& fit) {
    std::vector<std::vector<SheetCell>> rows;
    rows.reserve(fit.diagnostics.size());
    for (const Diagnostic& d : fit.diagnostics) {
        // The P-value takes the same fixed digits as in test_rows, while the statistic keeps
        // number_cell's default.
        rows.push_back({sheet_text(fit.name), sheet_text(series_words(d.series)), sheet_text(diagnostic_words(d.test)),
                        number_cell(d.statistic), number_cell(d.p_value, p_value)});
    }
    return rows;
}

}  // namespace tarnek
