/*
 * Builds the Summary sheet's headings and rows from one list of summary columns. For each column,
 * summary_headings words the title, while summary_row takes the data set's value and the digits it
 * is to show, and SummaryCell joins the two into a cell. Both functions walk columns() in the same
 * order and then append the same three extras, so a heading and the cells under it match by
 * position alone.
 */
#include "tarnek_fit/workbook/summary_sheet.hpp"

#include "tarnek_fit/reports/summary_columns.hpp"
#include "tarnek_fit/workbook/estimate_notes.hpp"
#include "tarnek_fit/workbook/workbook_words.hpp"

namespace tarnek {
namespace {

using Q = SummaryQuantity;

constexpr int p_value_digits = 6;  // as the text report shows them

std::string model_words(const SummaryColumn& column) { return "model " + std::to_string(column.model.value_or(0)); }

// The column's term, test or series is dereferenced only in the cases that need it, so a column
// with such a quantity must carry the matching one.
std::string summary_title(const SummaryColumn& column, const SheetUnits& units, double level) {
    // A lambda, so that column.term is read only in the cases of a term's quantity and not for
    // columns that have none.
    const auto term_unit = [&] { return unit_text(dimension_of(*column.term), units); };
    switch (column.quantity) {
        case Q::name:
            return "Data set";
        case Q::count_12:
            return "Observations, 12C series";
        case Q::count_13:
            return "Observations, 13C series";
        case Q::count_other:
            return "Observations of other carbon types (left out)";
        case Q::estimate:
            return with_unit(term_words(*column.term), term_unit());
        case Q::std_error:
            return with_unit("Standard error of " + std::string(name(*column.term)), term_unit());
        case Q::profile_low:
        case Q::profile_high:
            return with_unit(std::string(name(*column.term)) + ", " + level_words(level) + " profile interval: " +
                                 (column.quantity == Q::profile_low ? "lower" : "upper") + " bound",
                             term_unit());
        case Q::residual_variance:
            return with_unit("Residual variance, " + series_words(*column.series),
                             unit_text(Dimension::rate_squared, units));
        case Q::statistic:
            return test_words(*column.test) + ": statistic";
        case Q::p_value:
            return test_words(*column.test) + ": P-value";
        case Q::bootstrap_p_value:
            return test_words(*column.test) + ": bootstrap P-value";
        case Q::log_lik:
            return "Log-likelihood, " + model_words(column);
        case Q::aicc:
            return "AICc, " + model_words(column);
        case Q::warnings:
            return "Warnings";
        case Q::error:
            return "Error";
    }
    return column.heading;
}

// The digits a column's number shows in a data set's row: an estimate and
// its interval to the precision of its standard error, a bootstrap P-value
// to that of its Monte Carlo error.
Digits summary_digits(const SummaryColumn& column, const DataSetFit& fit) {
    switch (column.quantity) {
        case Q::count_12:
        case Q::count_13:
        case Q::count_other:
            return Whole{};
        case Q::estimate:
        case Q::std_error:
        case Q::profile_low:
        case Q::profile_high:
            // Without estimates there are no terms to index, so this has to come before the next
            // line.
            if (!fit.estimates) return Significant{};
            // The bounds take the term's standard error as well: with 0.0338, the estimate and
            // both its bounds stop at the third decimal.
            return ToStandardError{fit.estimates->terms[*column.term].std_error};
        case Q::p_value:
            return Significant{p_value_digits};
        case Q::bootstrap_p_value: {
            const TestResult* t = fit.test(*column.test);
            // The test, its bootstrap and the bootstrap's P-value can each be absent; checking
            // them in this order keeps every dereference valid.
            if (!t || !t->bootstrap || !t->bootstrap->p_value) return Significant{p_value_digits};
            return ToStandardError{t->bootstrap->p_value->std_error};
        }
        case Q::name:
        case Q::residual_variance:
        case Q::statistic:
        case Q::log_lik:
        case Q::aicc:
        case Q::warnings:
        case Q::error:
            break;
    }
    return Significant{};
}

// The visitor for a column's value. Text goes through sheet_text and ignores the digits; an int or
// a double becomes a number cell with them. A new alternative in the value's variant needs an
// overload here that accepts it.
struct SummaryCell {
    SheetCell operator()(const std::string& text) const { return sheet_text(text); }
    SheetCell operator()(int count) const { return number_cell(count, digits); }
    SheetCell operator()(double number) const { return number_cell(number, digits); }

    Digits digits;
};

// Made on the first call and kept for the rest of the run, so headings and rows come from the same
// list.
const std::vector<SummaryColumn>& columns() {
    static const std::vector<SummaryColumn> all = summary_columns();
    return all;
}

}  // namespace

std::vector<std::string> summary_headings(const SheetUnits& units, double level) {
    std::vector<std::string> headings;
    for (const SummaryColumn& column : columns()) headings.push_back(summary_title(column, units, level));
    // These three must keep the order in which summary_row pushes its last three cells.
    headings.insert(headings.end(), {"Concentration unit", "Rate unit", "Note"});
    return headings;
}

std::vector<SheetCell> summary_row(const DataSetFit& fit) {
    std::vector<SheetCell> row;
    row.reserve(columns().size() + 3);
    for (const SummaryColumn& column : columns()) {
        row.push_back(std::visit(SummaryCell{summary_digits(column, fit)}, column.value(fit)));
    }
    row.push_back(sheet_text(fit.conc_unit));
    row.push_back(sheet_text(fit.rate_unit));
    row.push_back(sheet_text(summary_note(fit)));
    return row;
}

}  // namespace tarnek
