/*
 * Turns comparisons between data sets into the cells of two sheets. For the first, comparison_row
 * writes one row per comparison and collects, along the way, the reasons for blank or partial
 * cells; shared_notes words them and joined puts them in the last cell. The second sheet flattens
 * the pairwise tests of the comparisons into one row per test. Headings and cells are built apart
 * and matched by position, so a column added, moved or dropped in comparisons_headings needs the
 * same change in comparison_row, and both must walk all_terms in the same order.
 */
#include "tarnek_fit/workbook/comparisons_sheet.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "tarnek_fit/results/k_limit.hpp"
#include "tarnek_fit/results/limit_reporting.hpp"
#include "tarnek_fit/results/term.hpp"

namespace tarnek {
namespace {

constexpr int p_value_digits = 6;  // as the Summary shows them

// The separator goes in once `out` has text, so an empty list gives an empty string and a leading
// empty part leaves no separator: {"", "a"} gives "a".
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// Six significant digits, with an exponent where %g chooses one: 0.000012345678 becomes
// "1.23457e-05". The longest such text fits the 32 characters with room to spare.
std::string note_number(double x) {
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.6g", x);
    return buffer.data();
}

std::string hypothesis_words(Hypothesis hypothesis) {
    switch (hypothesis) {
        case Hypothesis::A:
            return "A";
        case Hypothesis::B:
            return "B";
        case Hypothesis::K:
            return "K";
        case Hypothesis::P:
            return "P = 100B/A";
        case Hypothesis::curve:
            return "Curve: A, B and K";
    }
    // Reached for a value outside the enumerators. The switch has no default, which lets a
    // compiler warn when a new hypothesis lacks its words.
    return "";
}

// The pointer refers into `c.shared`, so it holds as long as the comparison lives and that list is
// unchanged. Null means that the comparison has no shared estimate of the term.
const SharedEstimate* shared_of(const Comparison& c, Term term) {
    for (const SharedEstimate& e : c.shared)
        if (e.term == term) return &e;
    return nullptr;
}

// Where a shared term runs to when its supremum lies at a limit of K or as
// it runs out; none when it is estimated.
std::optional<RunsTo> runs_of(const Comparison& c, const SharedEstimate& e) {
    // A direction recorded with the estimate comes before one derived from the limit of K.
    if (e.runs_to) return e.runs_to;
    if (!e.limit) return std::nullopt;
    // K gets a fixed 1.0 as the second argument; the other terms get the comparison's initial
    // slope, with 1.0 standing in when there is none.
    if (e.term == Term::K) return runs_to(*e.limit, 1.0);
    return runs_to(*e.limit, c.initial_slope.value_or(1.0));
}

// A missing bound reads "open", so a piece without an upper bound comes out as [2.5, open].
std::string bound_text(const std::optional<double>& bound) { return bound ? note_number(*bound) : "open"; }

// Why a shared term's cells are blank or what they leave out: where it
// runs, an open bound, a confidence set in pieces.
std::vector<std::string> shared_notes(const Comparison& c, const SharedEstimate& e) {
    std::vector<std::string> notes;
    std::string label = "shared ";
    label += name(e.term);
    // A known direction is tested first, so the estimate gets one reason at most: where it runs,
    // or else the bare statement that it has none.
    if (const std::optional<RunsTo> runs = runs_of(c, e)) {
        std::string note = label + " " + std::string(arrow_text(*runs));
        // The other terms run off because K does, so K's direction is added as the cause. Without
        // a limit there is no direction of K to name.
        if (e.term != Term::K && e.limit) note += " as K " + std::string(arrow_text(runs_to(*e.limit, 1.0)));
        notes.push_back(note + ": cannot be estimated");
    } else if (!std::isfinite(e.estimate)) {
        notes.push_back(label + " cannot be estimated");
    }
    if (!e.profile) return notes;
    const ProfileInterval& interval = *e.profile;
    // A single piece is the interval already in the cells. Several are spelled out, as in "[1, 2],
    // [5, open]", because the two bound cells cannot show the gap between them.
    if (interval.pieces.size() > 1) {
        std::string pieces;
        for (const ProfilePiece& piece : interval.pieces) {
            if (!pieces.empty()) pieces += ", ";
            pieces += '[';
            pieces += bound_text(piece.low);
            pieces += ", ";
            pieces += bound_text(piece.high);
            pieces += ']';
        }
        notes.push_back("the profile confidence set of " + label + " is made of " + pieces +
                        "; its outer bounds are shown");
    }
    // True where the bound is missing, that is, where the interval is open on that side.
    const bool low = !interval.low;
    const bool high = !interval.high;
    const std::string of = "the profile interval of " + label + " ";
    // K comes first because its open lower side has a limit to name. K open above alone falls
    // through to the last branch, like any other term.
    if (e.term == Term::K && low) {
        notes.push_back(of + (high ? "reaches K \u2192 0 and is not bounded above" : "reaches K \u2192 0"));
    } else if (low && high) {
        notes.push_back(of + "is not bounded below or above");
    } else if (low) {
        notes.push_back(of + "is not bounded below");
    } else if (high) {
        notes.push_back(of + "is not bounded above");
    }
    return notes;
}

// An empty optional gives a blank cell, which still takes up its column. A value that is present
// goes to number_cell as it is, not-a-number included.
SheetCell number_or_blank(const std::optional<double>& x, Digits digits = Significant{}) {
    return x ? number_cell(*x, digits) : SheetCell{};
}

// The cells follow comparisons_headings: five leading cells, three for each term, then nine
// closing ones. A value that is missing is written as a blank cell and not left out, or the cells
// after it would slide under the wrong headings.
std::vector<SheetCell> comparison_row(const Comparison& c) {
    const bool compared = c.compared();
    std::vector<SheetCell> row{
        sheet_text(c.family), sheet_text(hypothesis_words(c.hypothesis)), sheet_text(joined(c.data_sets, "; ")),
        number_cell(static_cast<double>(c.data_sets.size()), Whole{}), sheet_text(describe(c.end))};
    std::vector<std::string> notes;
    for (const Term term : all_terms) {
        // Without a shared fit each term is treated as absent, even if `c.shared` holds something.
        const SharedEstimate* e = compared ? shared_of(c, term) : nullptr;
        if (!e) {
            row.insert(row.end(), 3, SheetCell{});
            continue;
        }
        row.push_back(number_cell(e->estimate));
        row.push_back(e->profile ? number_or_blank(e->profile->low) : SheetCell{});
        row.push_back(e->profile ? number_or_blank(e->profile->high) : SheetCell{});
        // The list is a temporary that lives as long as the loop, so its strings can be moved out.
        for (std::string& note : shared_notes(c, *e)) notes.push_back(std::move(note));
    }
    if (compared && c.hypothesis == Hypothesis::curve)
        notes.push_back("the curve's shared A, B and K have no profile intervals");
    row.push_back(compared ? number_or_blank(c.initial_slope) : SheetCell{});
    // The separate fits and the degrees of freedom do not depend on a shared fit, so these two are
    // written without the test of `compared` that guards the numbers around them.
    row.push_back(number_or_blank(c.log_lik_separate));
    row.push_back(compared ? number_or_blank(c.log_lik_shared) : SheetCell{});
    row.push_back(compared ? number_or_blank(c.statistic) : SheetCell{});
    row.push_back(number_cell(c.df, Whole{}));
    row.push_back(compared ? number_or_blank(c.p_value, Significant{p_value_digits}) : SheetCell{});
    // Three things must hold for a value here: a shared fit, a bootstrap, and a P-value within
    // that bootstrap.
    const std::optional<MonteCarloP> bootstrap =
        compared && c.bootstrap ? c.bootstrap->p_value : std::optional<MonteCarloP>{};
    // The P-value's own standard error sets how many digits are shown.
    row.push_back(bootstrap ? number_cell(bootstrap->estimate, ToStandardError{bootstrap->std_error}) : SheetCell{});
    row.push_back(sheet_text(joined(c.warnings, "; ")));
    row.push_back(sheet_text(joined(notes, "; ")));
    return row;
}

}  // namespace

// Every term gives three headings, the estimate and its two bounds, to match the three cells
// comparison_row writes for it. All three carry the term's unit, since a bound is measured as its
// estimate is.
std::vector<std::string> comparisons_headings(const SheetUnits& units, double level) {
    std::vector<std::string> headings{"Family", "Hypothesis: shared by every data set", "Data sets",
                                      "Data sets compared", "Result"};
    for (const Term term : all_terms) {
        const std::optional<std::string> unit = unit_text(dimension_of(term), units);
        std::string estimate = "Shared ";
        estimate += term_words(term);
        headings.push_back(with_unit(estimate, unit));
        for (const char* bound : {"lower", "upper"}) {
            std::string heading = "Shared ";
            heading += name(term);
            heading += ", ";
            heading += level_words(level);
            heading += " profile interval: ";
            heading += bound;
            heading += " bound";
            headings.push_back(with_unit(heading, unit));
        }
    }
    std::string slope = "Shared ";
    slope += initial_slope_words;
    headings.push_back(with_unit(slope, unit_text(Dimension::rate_per_concentration, units)));
    headings.insert(headings.end(),
                    {"Log-likelihood, separate fits", "Log-likelihood, shared fit", "Likelihood-ratio statistic",
                     "Degrees of freedom", "P-value", "Bootstrap P-value", "Warnings", "Note"});
    return headings;
}

// The empty braces are the rows, filled below. With no comparisons the table still has its
// headings.
SheetTable comparisons_sheet(const std::vector<Comparison>& comparisons, const SheetUnits& units, double level) {
    SheetTable table{comparisons_sheet_name, comparisons_headings(units, level), {}, comparisons_frozen_columns};
    for (const Comparison& c : comparisons) table.rows.push_back(comparison_row(c));
    return table;
}

// A comparison without pairwise tests adds no row, so the table may hold its headings alone.
// Family and hypothesis are repeated on each row, which lets a row be read, sorted or filtered by
// itself.
SheetTable pairwise_sheet(const std::vector<Comparison>& comparisons) {
    SheetTable table{pairwise_sheet_name,
                     {"Family", "Hypothesis: shared by both data sets", "Data set", "Other data set",
                      "Likelihood-ratio statistic", "Degrees of freedom", "P-value", "Holm-adjusted P-value"},
                     {},
                     comparisons_frozen_columns};
    for (const Comparison& c : comparisons) {
        for (const PairwiseTest& t : c.pairwise) {
            table.rows.push_back({sheet_text(c.family), sheet_text(hypothesis_words(c.hypothesis)),
                                  sheet_text(t.data_set_1), sheet_text(t.data_set_2), number_cell(t.statistic),
                                  number_cell(t.df, Whole{}), number_cell(t.p_value, Significant{p_value_digits}),
                                  number_cell(t.p_value_holm, Significant{p_value_digits})});
        }
    }
    return table;
}

}  // namespace tarnek
