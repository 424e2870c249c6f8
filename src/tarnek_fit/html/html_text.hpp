#pragma once
// Numbers and intervals as the HTML report writes them, and the small pieces
// of markup every section is built from. Every text is escaped here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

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

// "low to high", each bound as html_number writes it.
std::string bounds_text(const std::optional<ConfidenceInterval>& interval, int digits = 6);

// Where the estimate's interval lies: the profile interval with words for an
// open bound ("from 0.512, not bounded above"), or the Wald interval, marked
// so, when no profile interval was computed.
std::string interval_text(const Estimate& estimate, int digits = 6);

// A profile interval's bounds, with the words for an open one.
std::string profile_text(const ProfileInterval& interval, int digits = 6);

// One cell of a table, already markup.
struct HtmlCell {
    std::string html;
    bool numeric = false;  // right-aligned, figures of equal width
};

HtmlCell text_cell(std::string_view text);
HtmlCell number_cell(double x, int digits = 6);
HtmlCell number_cell(const std::optional<double>& x, int digits = 6);
// The estimate, or where it runs to at a limit of K ("→ 0").
HtmlCell estimate_cell(const Estimate& estimate, const std::optional<RunsTo>& runs_to, int digits = 6);

// A row's class (empty for none) lets the style mark it.
struct HtmlRow {
    std::vector<HtmlCell> cells;
    std::string row_class;
};

// A table with a header row that a printed page repeats when it splits.
std::string html_table(std::string_view table_class, const std::vector<std::string>& headers,
                       const std::vector<HtmlRow>& rows);

}  // namespace tarnek
