#pragma once
// Numbers and intervals as the HTML report writes them, and the small pieces
// of markup every section is built from. Every text is escaped here.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/shown_numbers/shown_number.hpp"

namespace tarnek {

// Escaped for character data and attribute values.
std::string html_text(std::string_view text);

// A name from the input (a path, a sample), escaped, with a place to break
// the line (<wbr>) after each of its separators (: / \\ _ - .), so that a
// long name wraps where it still reads well.
std::string name_html(std::string_view name);

// `digits` significant digits; an en dash for a value that does not exist.
std::string html_number(double x, int digits = 6);
std::string html_number(const std::optional<double>& x, int digits = 6);

// How a number is written: `digits` significant digits, or rounded at a
// place in a column's notation (as an estimate is, to the precision of its
// standard error); an en dash for a value that is not finite.
using NumberText = std::function<std::string(double)>;
NumberText significant_digits(int digits);
NumberText at_place(int place, Notation notation);

// "low to high", each bound as `number` writes it.
std::string bounds_text(const std::optional<ConfidenceInterval>& interval, const NumberText& number);

// Where the estimate's interval lies: the profile interval with words for an
// open bound ("from 0.512, not bounded above"), or the Wald interval, marked
// so, when no profile interval was computed.
std::string interval_text(const Estimate& estimate, const NumberText& number);

// A profile interval's bounds, with the words for an open one.
std::string profile_text(const ProfileInterval& interval, const NumberText& number);

// Each estimate of a table to the precision of its standard error, and the
// one notation of the table's estimates and bounds: what a row's numbers are
// written with, and its standard errors'.
struct EstimateNumbers {
    NumberText estimate;   // the estimate and its intervals' bounds
    NumberText std_error;  // two significant digits
    NumberText observed;   // the observed-information standard error, two significant digits
};
std::vector<EstimateNumbers> estimate_numbers(const std::vector<const Estimate*>& rows);

// The numbers of an estimate that are written at its `place` and so decide
// the notation of a column of estimates: the estimate and every interval's
// bounds. A column's notation is that of all its numbers together, so it can
// be found a row at a time.
void add_numbers_at_estimate(const Estimate& estimate, int place, std::vector<PlacedNumber>& numbers);

// One cell of a table, already markup.
struct HtmlCell {
    std::string html;
    bool numeric = false;  // right-aligned, figures of equal width
};

HtmlCell text_cell(std::string_view text);
HtmlCell number_cell(double x, int digits = 6);
HtmlCell number_cell(const std::optional<double>& x, int digits = 6);
// The estimate, or at a limit of K "not estimable" with the note that says
// where it runs ("B → ∞ as K → ∞").
HtmlCell estimate_cell(const Estimate& estimate, const std::string& limit_note, const NumberText& number);

// A row's class (empty for none) lets the style mark it.
struct HtmlRow {
    std::vector<HtmlCell> cells;
    std::string row_class;
};

// A table with a header row that a printed page repeats when it splits.
std::string html_table(std::string_view table_class, const std::vector<std::string>& headers,
                       const std::vector<HtmlRow>& rows);

// The same table a row at a time, for one too long to hold as one text:
// its head, each row appended to `out`, and its tail.
std::string html_table_head(std::string_view table_class, const std::vector<std::string>& headers);
void append_html_row(std::string& out, const HtmlRow& row);
std::string_view html_table_tail();

}  // namespace tarnek
