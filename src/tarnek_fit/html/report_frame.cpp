/*
 * Builds the opening and closing HTML of a report as strings. The head comes first and leaves the
 * body element open, so the sections must be written after it and the tail last. The options table
 * is built in between from the run's settings, and it ends the head.
 */
#include "tarnek_fit/html/report_frame.hpp"

#include <vector>

#include <fmt/format.h>

#include "tarnek_fit/html/html_text.hpp"
#include "tarnek_fit/html/report_style.hpp"

namespace tarnek {
namespace {

std::string options_section(const FitOptions& options, std::size_t data_sets, std::size_t failed) {
    const auto row = [](std::string_view name, const std::string& value) {
        return HtmlRow{{text_cell(name), text_cell(value)}, ""};
    };
    std::vector<HtmlRow> rows;
    // The failed count is part of the total, not added to it: 12 and 2 give "12 (2 failed)".
    rows.push_back(row("Data sets", fmt::format("{} ({} failed)", data_sets, failed)));
    rows.push_back(row("Confidence level", html_number(options.level)));
    rows.push_back(row("Intervals", options.intervals ? "profile likelihood" : "Wald only"));
    // Curves asked for without intervals read "not computed": both flags must be set.
    rows.push_back(row("Profile curves", options.profile_curves && options.intervals ? "drawn" : "not computed"));
    rows.push_back(row("Bootstrap replicates", options.bootstrap > 0 ? std::to_string(options.bootstrap) : "none"));
    // Without replicates the seed has no row.
    if (options.bootstrap > 0) rows.push_back(row("Bootstrap seed", std::to_string(options.seed)));
    rows.push_back(row("Start of the search",
                       options.start
                           ? fmt::format("B = {}, K = {}", html_number(options.start->b), html_number(options.start->k))
                           : "best point of the grid of K"));
    return "<section class=\"options\">\n<h2>Options</h2>\n" + html_table("options", {"Option", "Value"}, rows) +
           "</section>\n";
}

}  // namespace

std::string report_head(const FitOptions& options, std::string_view version, std::size_t data_sets, std::size_t failed,
                        bool with_comparisons) {
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>tarnek-fit report</title>\n<style>";
    out += report_style();
    // Must be appended while the style element is still open, since it is bare CSS.
    if (with_comparisons) out += comparisons_style();
    out += "</style>\n</head>\n<body>\n<header>\n<h1>tarnek-fit report</h1>\n";
    out += "<p class=\"version\">tarnek-fit " + html_text(version) + "</p>\n</header>\n";
    out += options_section(options, data_sets, failed);
    return out;
}

// Closes the body and html elements that report_head leaves open.
std::string_view report_tail() { return "</body>\n</html>\n"; }

}  // namespace tarnek
