/*
 * Lays out one data set's estimates as rows of eighteen cells under eighteen matching headings.
 * estimate_rows_of works out the units once, then passes each term, and the initial slope where
 * there is one, through a single lambda, so all rows share one layout. Headings and cells are
 * matched by position alone and must change together. The last cell is worded by estimate_note
 * from the same estimate and direction as the row.
 */
#include "tarnek_fit/workbook/estimates_sheet.hpp"

#include <optional>
#include <string>

#include "tarnek_fit/results/limit_reporting.hpp"
#include "tarnek_fit/workbook/estimate_notes.hpp"
#include "tarnek_fit/workbook/workbook_words.hpp"

namespace tarnek {
namespace {

// The cut-off gets a fixed number of digits, while the row's other numbers take theirs from the
// standard error.
constexpr int cutoff_digits = 4;

// A number where it exists, else a blank cell.
SheetCell bound_cell(const std::optional<double>& bound, Digits digits) {
    return bound ? number_cell(*bound, digits) : SheetCell{};
}

}  // namespace

// One level serves all four kinds of interval, and its words go into their headings, so the rows
// need not repeat it.
std::vector<std::string> estimate_headings(double level) {
    const std::string profile = "Profile interval (" + level_words(level) + "): ";
    const std::string bootstrap = "Bootstrap percentile interval (" + level_words(level) + "): ";
    const std::string calibrated = "Calibrated profile interval (" + level_words(level) + "): ";
    return {"Data set",
            "Term",
            "Estimate",
            "Standard error",
            "Standard error, observed information",
            profile + "lower bound",
            profile + "upper bound",
            "Interval method",
            "Wald interval (" + level_words(level) + "): lower bound",
            "Wald interval (" + level_words(level) + "): upper bound",
            bootstrap + "lower bound",
            bootstrap + "upper bound",
            calibrated + "lower bound",
            calibrated + "upper bound",
            "Calibrated cut-off",
            "Limit of K",
            "Unit",
            "Note"};
}

// Must keep to the conditions estimate_rows_of uses: nothing without estimates, one row for each
// entry of all_terms, and one more where the initial slope exists. That function reserves its rows
// by this count.
std::size_t estimate_row_count(const DataSetFit& fit) {
    if (!fit.estimates) return 0;
    return all_terms.size() + (fit.estimates->initial_slope ? 1 : 0);
}

std::vector<std::vector<SheetCell>> estimate_rows_of(const DataSetFit& fit) {
    std::vector<std::vector<SheetCell>> rows;
    if (!fit.estimates) return rows;
    rows.reserve(estimate_row_count(fit));
    const SheetUnits units = units_of(fit);
    // Captures `rows`, `units` and `fit` by reference, so it must not outlive this call.
    const auto add_row = [&](std::string_view label, const Estimate& e, const std::optional<RunsTo>& runs_to,
                             Dimension dimension) {
        const std::optional<ProfileInterval>& profile = e.profile;
        const std::optional<ConfidenceInterval>& wald = e.wald;
        const std::optional<ConfidenceInterval>& bootstrap = e.bootstrap;
        const std::optional<CalibratedInterval>& calibrated = e.calibrated;
        // The row's numbers end at the second significant digit of the standard error: with an
        // error of 0.0123 that is the thousandths, so 1.23456 is shown as 1.235 in fixed notation.
        // An error that is not finite or not positive falls back to six significant digits.
        const Digits digits = ToStandardError{e.std_error};
        const auto number = [&](double x) { return number_cell(x, digits); };
        // An absent interval still fills its columns with blanks. A profile or calibrated interval
        // can also be present with one bound open, which bound_cell turns into a blank.
        rows.push_back({sheet_text(fit.name), sheet_text(label),
                        // At a limit of K the estimate is not-a-number: blank, with the note.
                        number(e.estimate), number(e.std_error), number(e.std_error_observed),
                        profile ? bound_cell(profile->low, digits) : SheetCell{},
                        profile ? bound_cell(profile->high, digits) : SheetCell{},
                        profile ? sheet_text(profile_method_name) : SheetCell{}, wald ? number(wald->low) : SheetCell{},
                        wald ? number(wald->high) : SheetCell{}, bootstrap ? number(bootstrap->low) : SheetCell{},
                        bootstrap ? number(bootstrap->high) : SheetCell{},
                        calibrated ? bound_cell(calibrated->interval.low, digits) : SheetCell{},
                        calibrated ? bound_cell(calibrated->interval.high, digits) : SheetCell{},
                        calibrated ? number_cell(calibrated->cutoff, Significant{cutoff_digits}) : SheetCell{},
                        e.limit ? sheet_text(name(*e.limit)) : SheetCell{},
                        sheet_text(unit_text(dimension, units).value_or("")),
                        sheet_text(estimate_note(label, e, runs_to))});
    };
    const Model2Estimates& estimates = *fit.estimates;
    for (const Term term : all_terms) {
        // Here `runs_to` is the function that finds the term's direction; inside the lambda the
        // same name is the argument holding its result.
        add_row(name(term), estimates.terms[term], runs_to(estimates, term), dimension_of(term));
    }
    if (estimates.initial_slope) {
        // The slope is passed without a direction, so its note cannot take the branch for a term
        // at a limit of K.
        add_row(initial_slope_name, *estimates.initial_slope, std::nullopt, Dimension::rate_per_concentration);
    }
    return rows;
}

}  // namespace tarnek
