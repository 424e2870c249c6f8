#include "tarnek_fit/html/summary_section.hpp"

#include <optional>

#include <fmt/format.h>

#include "tarnek_fit/html/anchors.hpp"
#include "tarnek_fit/html/html_text.hpp"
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
    if (low) return "≥ " + number(*low);
    if (high) return "≤ " + number(*high);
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

HtmlCell estimate_cell(const DataSetFit& fit, std::size_t index, Term term, const NumberText& number) {
    if (!fit.estimates) return number_cell(std::nullopt);
    const Estimate& e = fit.estimates->terms[term];
    if (e.limit) {
        // Short, as the table must be: the reason is the mark's title, and
        // the section's table says it in full.
        return {fmt::format("not estimable<a class=\"note\" href=\"#{}\" title=\"{}\">*</a>", estimates_anchor(index),
                            html_text(limit_note(*fit.estimates, term))),
                true};
    }
    std::string html = estimate_cell(e, limit_note(*fit.estimates, term), number).html + "<span class=\"interval\">" +
                       html_text(short_interval(e, number));
    if (const std::optional<std::string> note = interval_note(e, number)) {
        html +=
            fmt::format("<a class=\"note\" href=\"#{}\" title=\"{}\">*</a>", estimates_anchor(index), html_text(*note));
    }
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

}  // namespace

std::string summary_section(const std::vector<DataSetFit>& fits, bool bootstrap) {
    // Each term's column in one notation over every data set.
    PerTerm<std::vector<EstimateNumbers>> numbers{};
    for (const Term term : all_terms) {
        std::vector<const Estimate*> column;
        for (const DataSetFit& fit : fits)
            if (fit.estimates) column.push_back(&fit.estimates->terms[term]);
        numbers[term] = estimate_numbers(column);
    }
    PerTerm<std::size_t> next{};
    std::vector<HtmlRow> rows;
    std::vector<std::size_t> failed;
    for (std::size_t i = 0; i < fits.size(); ++i) {
        const DataSetFit& fit = fits[i];
        if (fit.failed()) failed.push_back(i);
        HtmlRow row;
        row.row_class = fit.failed() ? "failed" : fit.warnings.empty() ? "" : "warned";
        row.cells.push_back({fmt::format("<a href=\"#{}\">{}</a>", data_set_anchor(i), name_html(fit.name)), false});
        row.cells.push_back({std::to_string(fit.n12), true});
        row.cells.push_back({std::to_string(fit.n13), true});
        for (const Term term : all_terms) {
            const NumberText number = fit.estimates ? numbers[term][next[term]++].estimate : significant_digits(6);
            row.cells.push_back(estimate_cell(fit, i, term, number));
        }
        for (const ModelTest test : all_model_tests) row.cells.push_back(test_cell(fit, test, bootstrap));
        row.cells.push_back(status_cell(fit, i));
        rows.push_back(std::move(row));
    }
    std::string out = "<section class=\"summary\">\n<h2>Summary</h2>\n<div class=\"table-wrap\">\n";
    out += html_table("summary",
                      {"Data set", "n12", "n13", "A", "B", "K", "P (%)", "P-value: equal variances",
                       "P-value: constant total", "Status"},
                      rows);
    out += "</div>\n";
    if (!failed.empty()) {
        out += "<h3>Failed data sets</h3>\n<ul class=\"failed\">\n";
        for (const std::size_t i : failed) {
            out += fmt::format("<li><a href=\"#{}\">{}</a>: <span class=\"error\">{}</span></li>\n", data_set_anchor(i),
                               name_html(fits[i].name), html_text(*fits[i].error));
        }
        out += "</ul>\n";
    }
    out += "</section>\n";
    return out;
}

}  // namespace tarnek
