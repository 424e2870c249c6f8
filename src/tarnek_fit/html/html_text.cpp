#include "tarnek_fit/html/html_text.hpp"

#include <cmath>

#include <fmt/format.h>

#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek {
namespace {

constexpr std::string_view missing = "\u2013";

}  // namespace

std::string html_text(std::string_view text) { return escape_xml(text); }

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
    return fmt::format("{:.{}g}", x, digits);
}

std::string html_number(const std::optional<double>& x, int digits) {
    return x ? html_number(*x, digits) : std::string(missing);
}

std::string bounds_text(const std::optional<ConfidenceInterval>& interval, int digits) {
    if (!interval) return fmt::format("{} to {}", missing, missing);
    return fmt::format("{} to {}", html_number(interval->low, digits), html_number(interval->high, digits));
}

std::string interval_text(const Estimate& e, int digits) {
    if (!e.profile) return bounds_text(e.wald, digits) + " (Wald)";
    return profile_text(*e.profile, digits);
}

std::string profile_text(const ProfileInterval& interval, int digits) {
    const std::optional<double>& low = interval.low;
    const std::optional<double>& high = interval.high;
    if (!low && !high) return "not bounded below or above";
    if (!low) return fmt::format("up to {}, not bounded below", html_number(*high, digits));
    if (!high) return fmt::format("from {}, not bounded above", html_number(*low, digits));
    return fmt::format("{} to {}", html_number(*low, digits), html_number(*high, digits));
}

HtmlCell text_cell(std::string_view text) { return {html_text(text), false}; }

HtmlCell number_cell(double x, int digits) { return {html_number(x, digits), true}; }

HtmlCell number_cell(const std::optional<double>& x, int digits) { return {html_number(x, digits), true}; }

HtmlCell estimate_cell(const Estimate& estimate, const std::optional<RunsTo>& runs_to, int digits) {
    if (runs_to) return {html_text(arrow_text(*runs_to)), true};
    return number_cell(estimate.estimate, digits);
}

std::string html_table(std::string_view table_class, const std::vector<std::string>& headers,
                       const std::vector<HtmlRow>& rows) {
    std::string out = fmt::format("<table class=\"{}\">\n<thead><tr>", table_class);
    for (const std::string& h : headers) out += "<th>" + html_text(h) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const HtmlRow& row : rows) {
        out += row.row_class.empty() ? "<tr>" : fmt::format("<tr class=\"{}\">", row.row_class);
        for (const HtmlCell& cell : row.cells) {
            out += cell.numeric ? "<td class=\"num\">" : "<td>";
            out += cell.html;
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
    return out;
}

}  // namespace tarnek
