/*
 * Renders the comparisons as one HTML section. comparisons_section cuts the list into stretches of
 * the same family and hands each to family_part, which writes the heading, the table of
 * hypotheses, the pairwise tables and the warnings. The tables gather a column's numbers first and
 * format them together, then build the rows by index, so the columns must stay in step with the
 * family or the pairs. Whether there is a bootstrap column is settled once for the whole section,
 * which gives all families the same columns.
 */
#include "tarnek_fit/html/comparisons_section.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include <fmt/format.h>

#include "tarnek_fit/html/html_text.hpp"
#include "tarnek_fit/html/term_label.hpp"
#include "tarnek_fit/results/k_limit.hpp"
#include "tarnek_fit/results/limit_reporting.hpp"
#include "tarnek_fit/results/term.hpp"
#include "tarnek_fit/shown_numbers/shown_number.hpp"

namespace tarnek {
namespace {

constexpr std::string_view missing = "\u2013";

// A general number as the report's other tables write it, an en dash where
// there is none.
std::string shown(const std::string& general) { return general == "-" ? std::string(missing) : general; }

// Takes a whole column, not single values, so that its numbers come out in one notation. The
// callers index the cells by row, so an absent value must still be passed and takes up a cell.
std::vector<HtmlCell> general_cells(const std::vector<std::optional<double>>& values) {
    std::vector<HtmlCell> cells;
    for (const std::string& text : general_column(values)) cells.push_back({shown(text), true});
    return cells;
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
            return term_label(Term::P);
        case Hypothesis::curve:
            return "Curve: A, B and K";
    }
    return "";
}

// What is shared, in "Pairwise tests, K shared" and the like.
std::string shared_words(Hypothesis hypothesis) {
    // Only the curve needs other words here than in the table, to read well inside a sentence.
    return hypothesis == Hypothesis::curve ? "the curve" : hypothesis_words(hypothesis);
}

// Where a shared term runs when it cannot be estimated ("K → ∞", "B → ∞ as
// K → ∞"); none when it can.
std::optional<std::string> runs_note(const Comparison& c, const SharedEstimate& e) {
    // A direction stored with the estimate comes first. Without one it is worked out from the
    // limit of K; for a term other than K that also takes the comparison's B/K, or 1.0 where there
    // is none.
    std::optional<RunsTo> runs = e.runs_to;
    if (!runs && e.limit) runs = runs_to(*e.limit, e.term == Term::K ? 1.0 : c.initial_slope.value_or(1.0));
    if (!runs) return std::nullopt;
    std::string note = std::string(name(e.term)) + " " + std::string(arrow_text(*runs));
    // The cause is named only when the limit of K is known, and not for K itself, which would be
    // said to run as it runs.
    if (e.term != Term::K && e.limit) note += " as K " + std::string(arrow_text(runs_to(*e.limit, 1.0)));
    return note;
}

// "K 0.0123" with its interval below it, each shared estimate in one
// notation with its bounds; "not estimable" with where it runs.
std::string shared_html(const Comparison& c, const SharedEstimate& e) {
    // The cases are tried in order: a term that runs to a limit gets words and the reason, another
    // estimate that is not finite gets words alone, and only a finite one gets a number. The
    // result is HTML, so each piece of text is escaped as it is added.
    std::string html = html_text(term_label(e.term)) + " ";
    if (const std::optional<std::string> runs = runs_note(c, e)) {
        return html + "not estimable <span class=\"limit-note\">(" + html_text(*runs) + ")</span>";
    }
    if (!std::isfinite(e.estimate)) return html + "not estimable";
    const std::optional<double> low = e.profile ? e.profile->low : std::nullopt;
    const std::optional<double> high = e.profile ? e.profile->high : std::nullopt;
    // One call for all three, because the notation is chosen for the numbers passed together. An
    // absent bound still takes its place, which keeps the indices 0, 1 and 2 fixed.
    const std::vector<std::string> numbers = general_column({e.estimate, low, high});
    html += shown(numbers[0]);
    if (e.profile) {
        const std::string from = shown(numbers[1]), to = shown(numbers[2]);
        std::string interval;
        // Both bounds absent must be tested first, or the case below would print a dash as the
        // upper bound. With only an upper bound the words depend on the term: for K the interval
        // reaches K → 0, for another it is not bounded below.
        if (!low && !high) {
            interval = "not bounded below or above";
        } else if (!low) {
            interval =
                e.term == Term::K ? "up to " + to + ", reaching K \u2192 0" : "up to " + to + ", not bounded below";
        } else if (!high) {
            interval = "from " + from + ", not bounded above";
        } else {
            interval = from + " to " + to;
        }
        // Nothing is added without a profile, so a missing interval is not mistaken for an
        // unbounded one.
        html += "<span class=\"interval\">" + html_text(interval) + "</span>";
    }
    return html;
}

HtmlCell estimates_cell(const Comparison& c) {
    // A comparison without a shared fit shows how it ended, and none of its estimates is looked
    // at.
    if (!c.compared()) return text_cell(describe(c.end));
    std::string html;
    for (const SharedEstimate& e : c.shared) {
        if (!html.empty()) html += "<br>";
        html += shared_html(c, e);
    }
    // B/K is formatted on its own, so its notation does not depend on the estimates above it.
    if (c.initial_slope) html += "<br>B/K " + shown(general_column({*c.initial_slope})[0]);
    return {html, false};
}

HtmlCell bootstrap_cell(const Comparison& c) {
    // The column is there as soon as one comparison of the section has a bootstrap, so a row
    // without a P-value of its own still needs a cell.
    if (!c.compared() || !c.bootstrap || !c.bootstrap->p_value) return {std::string(missing), true};
    const MonteCarloP& p = *c.bootstrap->p_value;
    // The Monte Carlo standard error decides the places shown, so the P-value does not look more
    // exact than its replicates make it.
    return {placed_text(estimate_places(p.estimate, p.std_error).estimate, Notation::fixed), true};
}

std::string family_table(const std::vector<const Comparison*>& family, double level, bool bootstrap) {
    std::vector<std::optional<double>> statistics, p_values;
    for (const Comparison* c : family) {
        // Blanked before the column is formatted: numbers of a comparison without a shared fit
        // neither show nor sway the notation of the others. The df is still printed for such a
        // row.
        statistics.push_back(c->compared() ? c->statistic : std::nullopt);
        p_values.push_back(c->compared() ? c->p_value : std::nullopt);
    }
    const std::vector<HtmlCell> statistic_cells = general_cells(statistics), p_cells = general_cells(p_values);
    // The cells below follow the order of these headers. A level of 0.95 is named as 95 %.
    std::vector<std::string> headers{"Shared",
                                     "Shared estimate (" + html_number(100.0 * level) + " % profile interval)",
                                     "Statistic", "df", "P-value"};
    if (bootstrap) headers.push_back("Bootstrap P-value");
    std::vector<HtmlRow> rows;
    for (std::size_t i = 0; i < family.size(); ++i) {
        const Comparison& c = *family[i];
        HtmlRow row{{text_cell(hypothesis_words(c.hypothesis)),
                     estimates_cell(c),
                     statistic_cells[i],
                     {std::to_string(c.df), true},
                     p_cells[i]},
                    c.compared() ? "" : "warned"};
        if (bootstrap) row.cells.push_back(bootstrap_cell(c));
        rows.push_back(std::move(row));
    }
    return "<div class=\"table-wrap\">\n" + html_table("comparisons", headers, rows) + "</div>\n";
}

// Statistic, P-value and adjusted P-value are three separate columns, each with its own notation;
// all are filled from the pairs in the same order, so index i is one pair in each.
std::string pairwise_table(const Comparison& c) {
    std::vector<std::optional<double>> statistics, p_values, holm;
    for (const PairwiseTest& t : c.pairwise) {
        statistics.push_back(t.statistic);
        p_values.push_back(t.p_value);
        holm.push_back(t.p_value_holm);
    }
    const std::vector<HtmlCell> s = general_cells(statistics), p = general_cells(p_values), h = general_cells(holm);
    std::vector<HtmlRow> rows;
    for (std::size_t i = 0; i < c.pairwise.size(); ++i) {
        const PairwiseTest& t = c.pairwise[i];
        rows.push_back({{{name_html(t.data_set_1), false},
                         {name_html(t.data_set_2), false},
                         s[i],
                         {std::to_string(t.df), true},
                         p[i],
                         h[i]},
                        ""});
    }
    return fmt::format(
               "<p class=\"counts\">Pairwise tests, {} shared: Holm\u2019s adjusted P-values over the {} "
               "pair{}</p>\n",
               html_text(shared_words(c.hypothesis)), c.pairwise.size(), c.pairwise.size() == 1 ? "" : "s") +
           "<div class=\"table-wrap\">\n" +
           html_table("pairwise", {"Data set", "Other data set", "Statistic", "df", "P-value", "Holm-adjusted P-value"},
                      rows) +
           "</div>\n";
}

// The family must not be empty. Its name and data sets are read from the first comparison and
// stand for all of them. The index is counted from 0 and the id from 1, and the id does not depend
// on the family's name.
std::string family_part(const std::vector<const Comparison*>& family, std::size_t index, double level, bool bootstrap) {
    const Comparison& first = *family.front();
    std::string out = fmt::format("<h3 id=\"family-{}\">Family {}</h3>\n", index + 1, name_html(first.family));
    std::string members;
    for (const std::string& name : first.data_sets) members += (members.empty() ? "" : ", ") + name_html(name);
    out += fmt::format("<p class=\"counts\">{} data set{}{}</p>\n", first.data_sets.size(),
                       first.data_sets.size() == 1 ? "" : "s", members.empty() ? "" : ": " + members);
    out += family_table(family, level, bootstrap);
    for (const Comparison* c : family)
        if (!c->pairwise.empty()) out += pairwise_table(*c);
    // A warning of every hypothesis (a data set left out) is said once;
    // another with the hypothesis it is of.
    std::string warnings;
    for (const Comparison* c : family) {
        for (const std::string& w : c->warnings) {
            // Compares the warnings by their exact text. In a family with hypotheses A and K, a
            // warning of both is listed once without a prefix, and one of K alone as "With K
            // shared: ...". With a single hypothesis every warning counts as common and gets no
            // prefix.
            const bool everywhere = std::all_of(family.begin(), family.end(), [&w](const Comparison* other) {
                return std::find(other->warnings.begin(), other->warnings.end(), w) != other->warnings.end();
            });
            // The first comparison has already listed a common warning, so the later ones pass
            // over it.
            if (everywhere && c != family.front()) continue;
            warnings += "<li>";
            if (!everywhere) {
                warnings += "With ";
                warnings += html_text(shared_words(c->hypothesis));
                warnings += " shared: ";
            }
            warnings += html_text(w);
            warnings += "</li>\n";
        }
    }
    if (!warnings.empty()) out += "<ul class=\"warnings\">\n" + warnings + "</ul>\n";
    return out;
}

}  // namespace

std::string comparisons_section(const std::vector<Comparison>& comparisons, double level) {
    std::string out =
        fmt::format("<section class=\"comparisons\" id=\"{}\">\n<h2>Comparisons</h2>\n", comparisons_anchor);
    out +=
        "<p class=\"counts\">Likelihood-ratio tests that a term, or the whole curve, is the same in every data set "
        "of a family: each data set keeps its own residual variances and the terms not shared.</p>\n";
    // Looks at every family before the first table is written, since the headers depend on it.
    bool bootstrap = false;
    for (const Comparison& c : comparisons) bootstrap = bootstrap || c.bootstrap.has_value();
    // A family's hypotheses follow one another.
    std::vector<const Comparison*> family;
    std::size_t families = 0;
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        family.push_back(&comparisons[i]);
        // A family ends at the last comparison or where the next one has another name. Families F,
        // F, G give two parts, with indices 0 and 1; an F after the G would start a third.
        if (i + 1 < comparisons.size() && comparisons[i + 1].family == comparisons[i].family) continue;
        out += family_part(family, families++, level, bootstrap);
        // The pointers lead into the caller's vector, so emptying this list leaves the comparisons
        // alone.
        family.clear();
    }
    out += "</section>\n";
    return out;
}

}  // namespace tarnek
