#include "tarnek_fit/html/summary_section.hpp"

#include <optional>

#include <fmt/format.h>

#include "tarnek_fit/html/html_text.hpp"
#include "tarnek_fit/results/limit_reporting.hpp"

namespace tarnek {
namespace {

// Fewer digits than the sections: the table must fit across an A4 page.
constexpr int summary_digits = 4;
constexpr int p_value_digits = 3;

HtmlCell estimate_cell(const DataSetFit& fit, Term term) {
    if (!fit.estimates) return number_cell(std::nullopt);
    const Estimate& e = fit.estimates->terms[term];
    return {estimate_cell(e, runs_to(*fit.estimates, term), summary_digits).html + "<span class=\"interval\">" +
                html_text(interval_text(e, summary_digits)) + "</span>",
            true};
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

HtmlCell status_cell(const DataSetFit& fit) {
    if (fit.failed()) return {"<span class=\"mark-failed\">\u2716 failed</span>", false};
    if (!fit.warnings.empty()) {
        return {fmt::format("<span class=\"mark-warned\">\u26a0 {} warning{}</span>", fit.warnings.size(),
                            fit.warnings.size() == 1 ? "" : "s"),
                false};
    }
    return {"<span class=\"mark-ok\">ok</span>", false};
}

}  // namespace

std::string data_set_anchor(std::size_t index) { return fmt::format("data-set-{}", index + 1); }

std::string summary_section(const std::vector<DataSetFit>& fits, bool bootstrap) {
    std::vector<HtmlRow> rows;
    std::vector<std::size_t> failed;
    for (std::size_t i = 0; i < fits.size(); ++i) {
        const DataSetFit& fit = fits[i];
        if (fit.failed()) failed.push_back(i);
        HtmlRow row;
        row.row_class = fit.failed() ? "failed" : fit.warnings.empty() ? "" : "warned";
        row.cells.push_back({fmt::format("<a href=\"#{}\">{}</a>", data_set_anchor(i), html_text(fit.name)), false});
        row.cells.push_back({std::to_string(fit.n12), true});
        row.cells.push_back({std::to_string(fit.n13), true});
        for (const Term term : all_terms) row.cells.push_back(estimate_cell(fit, term));
        for (const ModelTest test : all_model_tests) row.cells.push_back(test_cell(fit, test, bootstrap));
        row.cells.push_back(status_cell(fit));
        rows.push_back(std::move(row));
    }
    std::string out = "<section class=\"summary\">\n<h2>Summary</h2>\n<div class=\"table-wrap\">\n";
    out += html_table("summary",
                      {"Data set", "n12", "n13", "A", "B", "K", "P", "P equal variances", "P constant total", "Status"},
                      rows);
    out += "</div>\n";
    if (!failed.empty()) {
        out += "<h3>Failed data sets</h3>\n<ul class=\"failed\">\n";
        for (const std::size_t i : failed) {
            out += fmt::format("<li><a href=\"#{}\">{}</a>: <span class=\"error\">{}</span></li>\n", data_set_anchor(i),
                               html_text(fits[i].name), html_text(*fits[i].error));
        }
        out += "</ul>\n";
    }
    out += "</section>\n";
    return out;
}

}  // namespace tarnek
