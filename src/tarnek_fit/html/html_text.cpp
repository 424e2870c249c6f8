/*
 * Turns numbers, names and intervals into text and assembles table markup from them. A NumberText
 * links the two halves: estimate_numbers picks a rounding place for each row and a notation for
 * each column and wraps both in one, and the interval and estimate cell functions call it for the
 * values they write. Cells carry finished markup, so escaping is done when a cell or header is
 * made, not when a row is appended.
 */
#include "tarnek_fit/html/html_text.hpp"

#include <cmath>

#include <fmt/format.h>

#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek {
namespace {

constexpr std::string_view missing = "\u2013";

}  // namespace

std::string html_text(std::string_view text) { return escape_xml(text); }

// Cuts the name after each separator and escapes the pieces one by one, so the <wbr> tags
// themselves stay markup. "a/b.csv" becomes "a/<wbr>b.<wbr>csv"; "run_" gets no tag, and the last
// piece is then empty.
std::string name_html(std::string_view name) {
    constexpr std::string_view separators = ":/\\_-.";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = name.find_first_of(separators); at != std::string_view::npos;
         at = name.find_first_of(separators, at + 1)) {
        out += html_text(name.substr(from, at + 1 - from));
        // None at the end, where there is nothing left to wrap.
        if (at + 1 < name.size()) out += "<wbr>";
        from = at + 1;
    }
    return out + html_text(name.substr(from));
}

std::string html_number(double x, int digits) {
    if (!std::isfinite(x)) return std::string(missing);
    // The g format drops trailing zeros and turns to an exponent for large or small values: with 6
    // digits 0.5 stays "0.5" and 1234567 becomes "1.23457e+06".
    return fmt::format("{:.{}g}", x, digits);
}

std::string html_number(const std::optional<double>& x, int digits) {
    return x ? html_number(*x, digits) : std::string(missing);
}

NumberText significant_digits(int digits) {
    return [digits](double x) { return html_number(x, digits); };
}

NumberText at_place(int place, Notation notation) {
    // Both settings are captured by value, so the function can outlive this call and be stored in
    // an EstimateNumbers.
    return [place, notation](double x) {
        if (!std::isfinite(x)) return std::string(missing);
        return placed_text(PlacedNumber{x, place}, notation);
    };
}

std::string bounds_text(const std::optional<ConfidenceInterval>& interval, const NumberText& number) {
    if (!interval) return fmt::format("{} to {}", missing, missing);
    return fmt::format("{} to {}", number(interval->low), number(interval->high));
}

std::string interval_text(const Estimate& e, const NumberText& number) {
    // The profile interval wins whenever there is one, even with both its bounds open. With
    // neither interval the text is two dashes, still marked as Wald.
    if (!e.profile) return bounds_text(e.wald, number) + " (Wald)";
    return profile_text(*e.profile, number);
}

std::string profile_text(const ProfileInterval& interval, const NumberText& number) {
    const std::optional<double>& low = interval.low;
    const std::optional<double>& high = interval.high;
    // The case of two open bounds goes first, so that each line below can read the bound that is
    // left.
    if (!low && !high) return "not bounded below or above";
    if (!low) return fmt::format("up to {}, not bounded below", number(*high));
    if (!high) return fmt::format("from {}, not bounded above", number(*low));
    return fmt::format("{} to {}", number(*low), number(*high));
}

void add_numbers_at_estimate(const Estimate& e, int place, std::vector<PlacedNumber>& numbers) {
    const auto add = [&](const std::optional<double>& x) {
        if (x) numbers.push_back({*x, place});
    };
    // At a limit estimate_cell writes words instead of the number, so the estimate must not sway
    // the column's notation; the bounds still count.
    if (!e.limit) add(e.estimate);
    if (e.wald) {
        add(e.wald->low);
        add(e.wald->high);
    }
    if (e.profile) {
        add(e.profile->low);
        add(e.profile->high);
    }
    if (e.calibrated) {
        add(e.calibrated->interval.low);
        add(e.calibrated->interval.high);
    }
    if (e.bootstrap) {
        add(e.bootstrap->low);
        add(e.bootstrap->high);
    }
}

// Works in two passes, because a notation belongs to a whole column: the first collects the
// numbers of every row, the second builds each row's writers from its own places and the shared
// notations. The result has one entry per row, in the order of rows.
std::vector<EstimateNumbers> estimate_numbers(const std::vector<const Estimate*>& rows) {
    // The numbers written at each row's estimate place: the estimate and
    // every interval's bounds, which decide the table's one notation.
    std::vector<PlacedNumber> at_estimates, std_errors, observed;
    std::vector<EstimatePlaces> places;
    for (const Estimate* e : rows) {
        places.push_back(estimate_places(e->estimate, e->std_error));
        add_numbers_at_estimate(*e, places.back().estimate.place, at_estimates);
        // A row whose standard error has no place adds nothing to that column's notation, and
        // falls back to two plain significant digits in the second pass.
        if (places.back().std_error) std_errors.push_back(*places.back().std_error);
        if (const std::optional<int> p = significant_place(e->std_error_observed, 2))
            observed.push_back({e->std_error_observed, *p});
    }
    const Notation estimate_notation = column_notation(at_estimates);
    const Notation se_notation = column_notation(std_errors);
    const Notation observed_notation = column_notation(observed);
    std::vector<EstimateNumbers> out;
    // places was filled in the order of rows, so one index serves both.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Estimate& e = *rows[i];
        EstimateNumbers numbers;
        numbers.estimate = at_place(places[i].estimate.place, estimate_notation);
        numbers.std_error =
            places[i].std_error ? at_place(places[i].std_error->place, se_notation) : significant_digits(2);
        const std::optional<int> observed_place = significant_place(e.std_error_observed, 2);
        numbers.observed = observed_place ? at_place(*observed_place, observed_notation) : significant_digits(2);
        out.push_back(std::move(numbers));
    }
    return out;
}

HtmlCell text_cell(std::string_view text) { return {html_text(text), false}; }

HtmlCell number_cell(double x, int digits) { return {html_number(x, digits), true}; }

HtmlCell number_cell(const std::optional<double>& x, int digits) { return {html_number(x, digits), true}; }

HtmlCell estimate_cell(const Estimate& estimate, const std::string& limit_note, const NumberText& number) {
    if (estimate.limit) {
        // Only the note is escaped, since the span around it is markup. The cell still counts as
        // numeric, which keeps it aligned with the estimates of the other rows.
        return {"not estimable <span class=\"limit-note\">(" + html_text(limit_note) + ")</span>", true};
    }
    return {number(estimate.estimate), true};
}

std::string html_table_head(std::string_view table_class, const std::vector<std::string>& headers) {
    std::string out = fmt::format("<table class=\"{}\">\n<thead><tr>", table_class);
    for (const std::string& h : headers) out += "<th>" + html_text(h) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    return out;
}

void append_html_row(std::string& out, const HtmlRow& row) {
    out += row.row_class.empty() ? "<tr>" : fmt::format("<tr class=\"{}\">", row.row_class);
    for (const HtmlCell& cell : row.cells) {
        out += cell.numeric ? "<td class=\"num\">" : "<td>";
        // Added as it stands: a cell not made by the functions above must bring text that is
        // already escaped.
        out += cell.html;
        out += "</td>";
    }
    out += "</tr>\n";
}

std::string_view html_table_tail() { return "</tbody>\n</table>\n"; }

// Built from the same three pieces that a caller uses to write a table row by row, so both ways
// give the same markup.
std::string html_table(std::string_view table_class, const std::vector<std::string>& headers,
                       const std::vector<HtmlRow>& rows) {
    std::string out = html_table_head(table_class, headers);
    for (const HtmlRow& row : rows) append_html_row(out, row);
    out += html_table_tail();
    return out;
}

}  // namespace tarnek
