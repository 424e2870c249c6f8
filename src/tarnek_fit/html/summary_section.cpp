#include "tarnek_fit/html/summary_section.hpp"

#include <optional>

#include <fmt/format.h>

#include "tarnek_fit/html/anchors.hpp"
#include "tarnek_fit/html/comparisons_section.hpp"
#include "tarnek_fit/html/sections_kept.hpp"
#include "tarnek_fit/results/limit_reporting.hpp"

namespace tarnek {
namespace {

// The table must fit across an A4 page (and so a screen) however many data
// sets and however long their names: what needs words is said in each data
// set's section, the summary keeps a mark that links there. Estimates are
// written as in the sections, to the precision of their standard errors.
constexpr int p_value_digits = 3;

// The interval in a few characters: its bounds, "≥ low" or "≤ high" for
// one open bound, "unbounded" for two.
std::string short_interval(const Estimate& e, const NumberText& number) {
    if (!e.profile) return e.wald ? bounds_text(e.wald, number) : html_number(std::nullopt);
    const std::optional<double>& low = e.profile->low;
    const std::optional<double>& high = e.profile->high;
    if (low && high) return bounds_text(ConfidenceInterval{*low, *high}, number);
    if (low) return "\u2265\u00a0" + number(*low);
    if (high) return "\u2264\u00a0" + number(*high);
    return "unbounded";
}

// What the interval's words in the data set's section say, where the summary
// shortens them: none for a profile interval with both bounds, or for no
// interval at all (a term at a limit of K, whose estimate says so).
std::optional<std::string> interval_note(const Estimate& e, const NumberText& number) {
    if (!e.profile) {
        if (!e.wald) return std::nullopt;
        return "Wald interval: no profile interval was computed";
    }
    if (e.profile->low && e.profile->high) return std::nullopt;
    return "profile interval " + interval_text(e, number);
}

// A mark whose title says what the section says in full; it links there
// when the section is in the report.
std::string note_mark(std::string_view title, std::optional<std::string_view> anchor) {
    if (!anchor) return fmt::format("<a class=\"note\" title=\"{}\">*</a>", html_text(title));
    return fmt::format("<a class=\"note\" href=\"#{}\" title=\"{}\">*</a>", *anchor, html_text(title));
}

// The estimate again, as the texts of the intervals take it.
Estimate shown_estimate(const SummaryEstimate& estimate) {
    Estimate e;
    e.estimate = estimate.estimate;
    e.limit = estimate.limit;
    e.wald = estimate.wald;
    if (estimate.profile) e.profile = ProfileInterval{estimate.profile->low, estimate.profile->high, {}};
    return e;
}

HtmlCell estimate_cell(const SummaryEstimate& estimate, const NumberText& number,
                       std::optional<std::string_view> anchor) {
    const Estimate e = shown_estimate(estimate);
    if (e.limit) {
        // Short, as the table must be: the reason is the mark's title, and
        // the section's table says it in full.
        return {"not estimable" + note_mark(estimate.limit_note, anchor), true};
    }
    std::string html = estimate_cell(e, estimate.limit_note, number).html + "<span class=\"interval\">" +
                       html_text(short_interval(e, number));
    if (const std::optional<std::string> note = interval_note(e, number)) html += note_mark(*note, anchor);
    return {html + "</span>", true};
}

HtmlCell test_cell(const DataSetFit& fit, ModelTest test, bool bootstrap) {
    const TestResult* t = fit.test(test);
    if (!t) return number_cell(std::nullopt);
    std::string html = html_number(t->p_value, p_value_digits);
    if (bootstrap && t->bootstrap) {
        const std::optional<MonteCarloP>& p = t->bootstrap->p_value;
        html += "<span class=\"interval\">bootstrap " +
                html_number(p ? std::optional(p->estimate) : std::nullopt, p_value_digits) + "</span>";
    }
    return {html, true};
}

// A mark, linked to where the data set's section says more.
HtmlCell status_cell(const DataSetFit& fit, std::size_t index) {
    if (fit.failed()) {
        return {fmt::format("<a class=\"mark-failed\" href=\"#{}\">\u2716 failed</a>", data_set_anchor(index)), false};
    }
    if (!fit.warnings.empty()) {
        return {fmt::format("<a class=\"mark-warned\" href=\"#{}\">\u26a0 {} warning{}</a>", warnings_anchor(index),
                            fit.warnings.size(), fit.warnings.size() == 1 ? "" : "s"),
                false};
    }
    return {"<span class=\"mark-ok\">ok</span>", false};
}

SummaryEstimate summary_estimate(const Model2Estimates& estimates, Term term) {
    const Estimate& e = estimates.terms[term];
    SummaryEstimate out;
    out.estimate = e.estimate;
    out.limit = e.limit;
    out.wald = e.wald;
    if (e.profile) out.profile = SummaryEstimate::ProfileBounds{e.profile->low, e.profile->high};
    out.place = estimate_places(e.estimate, e.std_error).estimate.place;
    std::vector<PlacedNumber> numbers;
    add_numbers_at_estimate(e, out.place, numbers);
    out.notation = column_notation(numbers);
    if (e.limit) out.limit_note = limit_note(estimates, term);
    return out;
}

HtmlRow table_row(const HtmlSummaryRow& summary, std::size_t index, const SummaryNotations& notations,
                  bool section_kept) {
    HtmlRow row;
    row.row_class = summary.status == DataSetStatus::failed   ? "failed"
                    : summary.status == DataSetStatus::warned ? "warned"
                                                              : "";
    const std::string anchor = data_set_anchor(index);
    row.cells.push_back(
        {section_kept ? fmt::format("<a href=\"#{}\">{}</a>", anchor, summary.name_html) : summary.name_html, false});
    row.cells.push_back({std::to_string(summary.n12), true});
    row.cells.push_back({std::to_string(summary.n13), true});
    const std::string estimates = estimates_anchor(index);
    const std::optional<std::string_view> note_anchor =
        section_kept ? std::optional<std::string_view>(estimates) : std::nullopt;
    for (const Term term : all_terms) {
        if (!summary.estimates) {
            row.cells.push_back(number_cell(std::nullopt));
            continue;
        }
        const SummaryEstimate& e = (*summary.estimates)[term];
        row.cells.push_back(estimate_cell(e, at_place(e.place, notations[term]), note_anchor));
    }
    row.cells.insert(row.cells.end(), summary.tests.begin(), summary.tests.end());
    row.cells.push_back(summary.status_mark);
    return row;
}

}  // namespace

HtmlSummaryRow summary_row(const DataSetFit& fit, std::size_t index, bool bootstrap) {
    HtmlSummaryRow row;
    row.status = fit.failed()           ? DataSetStatus::failed
                 : fit.warnings.empty() ? DataSetStatus::ok
                                        : DataSetStatus::warned;
    row.name_html = name_html(fit.name);
    row.n12 = fit.n12;
    row.n13 = fit.n13;
    if (fit.estimates) {
        row.estimates.emplace();
        for (const Term term : all_terms) (*row.estimates)[term] = summary_estimate(*fit.estimates, term);
    }
    for (std::size_t i = 0; i < all_model_tests.size(); ++i)
        row.tests[i] = test_cell(fit, all_model_tests[i], bootstrap);
    row.status_mark = status_cell(fit, index);
    if (fit.failed()) row.error_html = html_text(*fit.error);
    return row;
}

void SummaryNotations::add(const HtmlSummaryRow& row) {
    if (!row.estimates) return;
    for (const Term term : all_terms) {
        if ((*row.estimates)[term].notation == Notation::scientific) notations_[term] = Notation::scientific;
    }
}

void write_summary_section(const std::vector<HtmlSummaryRow>& rows, const SummaryNotations& notations,
                           SectionsKept kept, const std::function<void(std::string_view)>& out,
                           bool comparisons_follow) {
    out("<section class=\"summary\">\n<h2>Summary</h2>\n");
    if (comparisons_follow) {
        out(
            fmt::format("<p class=\"counts\">The <a href=\"#{}\">comparisons between the data sets</a> follow "
                        "this summary.</p>\n",
                        comparisons_anchor));
    }
    if (kept == SectionsKept::failed_and_warned) out(sections_left_out_words(rows.size()));
    out("<div class=\"table-wrap\">\n");
    out(html_table_head("summary", {"Data set", "n12", "n13", "A", "B", "K", "P (%)", "P-value: equal variances",
                                    "P-value: constant total", "Status"}));
    std::string text;
    std::vector<std::size_t> failed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HtmlSummaryRow& row = rows[i];
        if (row.status == DataSetStatus::failed) failed.push_back(i);
        text.clear();
        append_html_row(text, table_row(row, i, notations, section_kept(kept, row.status)));
        out(text);
    }
    out(html_table_tail());
    out("</div>\n");
    if (!failed.empty()) {
        out("<h3>Failed data sets</h3>\n<ul class=\"failed\">\n");
        for (const std::size_t i : failed) {
            out(fmt::format("<li><a href=\"#{}\">{}</a>: <span class=\"error\">{}</span></li>\n", data_set_anchor(i),
                            rows[i].name_html, rows[i].error_html));
        }
        out("</ul>\n");
    }
    out("</section>\n");
}

}  // namespace tarnek
