/*
 * Puts terms, tests, series and levels into words, and works out which units a heading may name.
 * Each fit's units go into SharedUnits through add, and shared then gives those on which the
 * analysed data sets agree. dimension_of and unit_text turn them into a column's unit, and
 * with_unit adds it to the heading, or leaves the heading bare where there is none.
 */
#include "tarnek_fit/workbook/workbook_words.hpp"

#include <array>
#include <cstdio>

namespace tarnek {
namespace {

std::optional<std::string> given(const std::string& unit) { return unit.empty() ? std::nullopt : std::optional(unit); }

// A unit of several words or factors is bracketed before it is squared.
std::string squared(const std::string& unit) {
    const bool compound = unit.find_first_of(" /*\u00b7") != std::string::npos;
    return (compound ? "(" + unit + ")" : unit) + "\u00b2";
}

}  // namespace

SheetUnits shared_units(const std::vector<DataSetFit>& fits) {
    SharedUnits units;
    for (const DataSetFit& fit : fits) units.add(units_of(fit), fit.failed());
    return units.shared();
}

// The first data set that did not fail is the reference for the later ones, and a unit that once
// disagreed stays out. With mM, mM and then uM, the concentration is dropped while the rate can
// still be shared. A missing unit equals only another missing one, so a mix of given and missing
// counts as disagreement.
void SharedUnits::add(const SheetUnits& own, bool failed) {
    if (failed) return;
    // Comes before the first data set's early return, so that its units count too.
    any_given_ = any_given_ || own.conc || own.rate;
    if (!first_) {
        first_ = own;
        return;
    }
    conc_agrees_ = conc_agrees_ && own.conc == first_->conc;
    rate_agrees_ = rate_agrees_ && own.rate == first_->rate;
}

SheetUnits SharedUnits::shared() const {
    // Nothing added, or only failed data sets: there is no unit to name.
    if (!first_) return {};
    return {conc_agrees_ ? first_->conc : std::nullopt, rate_agrees_ ? first_->rate : std::nullopt};
}

SheetUnits units_of(const DataSetFit& fit) { return {given(fit.conc_unit), given(fit.rate_unit)}; }

Dimension dimension_of(Term term) {
    switch (term) {
        case Term::A:
        case Term::B:
            return Dimension::rate;
        case Term::K:
            return Dimension::concentration;
        case Term::P:
            return Dimension::percent;
    }
    return Dimension::none;
}

std::optional<std::string> unit_text(Dimension dimension, const SheetUnits& units) {
    switch (dimension) {
        case Dimension::none:
            return std::nullopt;
        case Dimension::concentration:
            return units.conc;
        case Dimension::rate:
            return units.rate;
        case Dimension::rate_squared:
            // A missing rate must give no unit at all, not a lone square sign.
            return units.rate ? std::optional(squared(*units.rate)) : std::nullopt;
        case Dimension::rate_per_concentration:
            if (!units.rate || !units.conc) return std::nullopt;
            return *units.rate + " per " + *units.conc;
        case Dimension::percent:
            return "%";
    }
    return std::nullopt;
}

std::string with_unit(std::string_view heading, const std::optional<std::string>& unit) {
    std::string out(heading);
    if (unit) out += " (" + *unit + ")";
    return out;
}

std::string term_words(Term term) {
    switch (term) {
        case Term::A:
            return "A, total production";
        case Term::B:
            return "B, maximal acetoclastic rate";
        case Term::K:
            return "K, Michaelis\u2013Menten constant";
        case Term::P:
            return "P = 100B/A";
    }
    return "";
}

std::string test_words(ModelTest test) {
    switch (test) {
        case ModelTest::equal_variances:
            return "Test for equal residual variances";
        case ModelTest::constant_total:
            return "Test for constant total production";
    }
    return "";
}

std::string series_words(Series series) { return std::string(name(series)) + " series"; }

std::string diagnostic_words(DiagnosticTest test) {
    switch (test) {
        case DiagnosticTest::runs:
            return "Runs test of the residuals' signs";
        case DiagnosticTest::shapiro_wilk:
            return "Shapiro\u2013Wilk test of normality";
    }
    return "";
}

std::string level_words(double level) {
    std::array<char, 32> buffer{};
    // Six significant digits hide the rounding of the product, and a level of 0.975 reads "97.5
    // %".
    std::snprintf(buffer.data(), buffer.size(), "%.6g %%", 100.0 * level);
    return buffer.data();
}

}  // namespace tarnek
