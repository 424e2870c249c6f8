#pragma once
// How the workbook names things for its readers: the terms, tests, series
// and diagnostics in words, and the units of what its columns hold.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// The concentration and rate units that the headings can name: a unit is
// named where every data set analysed gives the same one. Where they differ,
// or some give none, the headings name none and each data set's units are
// in its own row (the Summary's unit columns, the Estimates' Unit).
struct SheetUnits {
    std::optional<std::string> conc;
    std::optional<std::string> rate;
};

SheetUnits shared_units(const std::vector<DataSetFit>& fits);

// The same a data set at a time: each data set's own units and whether it
// failed (a failed one has no numbers for a heading to give a unit to).
class SharedUnits {
public:
    void add(const SheetUnits& own, bool failed);
    SheetUnits shared() const;
    // Whether a data set analysed gave any unit.
    bool any_given() const { return any_given_; }

private:
    std::optional<SheetUnits> first_;
    bool conc_agrees_ = true;
    bool rate_agrees_ = true;
    bool any_given_ = false;
};

// A data set's own units, none where it gave none.
SheetUnits units_of(const DataSetFit& fit);

// What a number is measured in.
enum class Dimension { none, concentration, rate, rate_squared, rate_per_concentration, percent };

Dimension dimension_of(Term term);

// The unit of `dimension` from the units given ("nmol g-1 h-1 per mM",
// "(nmol g-1 h-1)\u00b2", "%"); none where a unit it needs is not known.
std::optional<std::string> unit_text(Dimension dimension, const SheetUnits& units);

// "heading (unit)", or the heading alone without a unit.
std::string with_unit(std::string_view heading, const std::optional<std::string>& unit);

// "A, total production", "P = 100B/A", "B/K, initial slope".
std::string term_words(Term term);
inline constexpr std::string_view initial_slope_words = "B/K, initial slope";

// "Test for equal residual variances", "Test for constant total production".
std::string test_words(ModelTest test);

// "12C series", "13C series".
std::string series_words(Series series);

// "Runs test of the residuals' signs", "Shapiro\u2013Wilk test of normality".
std::string diagnostic_words(DiagnosticTest test);

// The confidence level as a percentage: "95 %".
std::string level_words(double level);

}  // namespace tarnek
