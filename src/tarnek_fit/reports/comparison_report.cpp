/*
 * Renders a list of comparisons as JSON, as a section of readable text and as CSV. Both JSON forms
 * use one array writer, which works down from a comparison to its shared estimates and pairwise
 * tests; they differ in layout and in what surrounds the array. The text and CSV forms build their
 * strings directly and use compared() to decide which results of the shared fit to show.
 */
#include "tarnek_fit/reports/comparison_report.hpp"

#include <optional>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "tarnek_fit/reports/csv_field.hpp"
#include "tarnek_fit/reports/json_profile_pieces.hpp"
#include "tarnek_fit/reports/json_writer.hpp"
#include "tarnek_fit/reports/number_text.hpp"
#include "tarnek_fit/reports/text_table.hpp"
#include "tarnek_fit/shown_numbers/shown_number.hpp"

namespace tarnek {

namespace {

// The same keys are written whatever is absent, so readers can rely on them. The estimate is
// written even beside a limit or runs_to, where the text report shows the limit in place of the
// number.
void shared_value(JsonWriter& json, const SharedEstimate& e) {
    json.begin_object();
    json.key("term").string(name(e.term));
    json.key("estimate").number(e.estimate);
    json.key("limit").string_or_null(e.limit ? std::optional(name(*e.limit)) : std::nullopt);
    json.key("runs_to").string_or_null(e.runs_to ? std::optional(name(*e.runs_to)) : std::nullopt);
    json.key("conf_low").number(e.profile ? e.profile->low : std::nullopt);
    json.key("conf_high").number(e.profile ? e.profile->high : std::nullopt);
    // The key is already out, so each branch has to write exactly one value after it.
    json.key("conf_pieces");
    if (e.profile) {
        profile_pieces_value(json, *e.profile);
    } else {
        json.null();
    }
    json.end_object();
}

// Unlike the text and CSV forms this does not ask compared(): every key is written for each
// comparison, and lists with nothing in them become empty arrays.
void comparison_value(JsonWriter& json, const Comparison& c) {
    json.begin_object();
    json.key("family").string(c.family);
    json.key("data_sets").begin_array();
    // The loop variable hides the function name() only inside this loop; the calls after it reach
    // the function again.
    for (const std::string& name : c.data_sets) json.string(name);
    json.end_array();
    json.key("hypothesis").string(name(c.hypothesis));
    json.key("end").string(name(c.end));
    json.key("shared").begin_array();
    for (const SharedEstimate& e : c.shared) shared_value(json, e);
    json.end_array();
    json.key("B/K").number(c.initial_slope);
    json.key("logLik_separate").number(c.log_lik_separate);
    json.key("logLik_shared").number(c.log_lik_shared);
    json.key("statistic").number(c.statistic);
    json.key("df").integer(c.df);
    json.key("p_value").number(c.p_value);
    // A bootstrap can be present without a P-value, so both are tested. In that case the two
    // P-value keys get nullopt while the counts below still show its replicates and failures; with
    // no bootstrap at all the counts are 0.
    const bool p = c.bootstrap && c.bootstrap->p_value;
    json.key("p_value_bootstrap").number(p ? std::optional(c.bootstrap->p_value->estimate) : std::nullopt);
    json.key("p_value_bootstrap_se").number(p ? std::optional(c.bootstrap->p_value->std_error) : std::nullopt);
    json.key("bootstrap_replicates").integer(c.bootstrap ? c.bootstrap->replicates : 0);
    json.key("bootstrap_failed").integer(c.bootstrap ? c.bootstrap->failed : 0);
    json.key("pairwise").begin_array();
    for (const PairwiseTest& t : c.pairwise) {
        json.begin_object();
        json.key("data_set_1").string(t.data_set_1);
        json.key("data_set_2").string(t.data_set_2);
        json.key("statistic").number(t.statistic);
        json.key("df").integer(t.df);
        json.key("p_value").number(t.p_value);
        json.key("p_value_holm").number(t.p_value_holm);
        json.end_object();
    }
    json.end_array();
    json.key("warnings").begin_array();
    for (const std::string& w : c.warnings) json.string(w);
    json.end_array();
    json.end_object();
}

void comparisons_array(JsonWriter& json, const std::vector<Comparison>& comparisons) {
    json.begin_array();
    for (const Comparison& c : comparisons) comparison_value(json, c);
    json.end_array();
}

// A shared estimate for people: its number to six digits, or where it runs,
// with its profile interval.
std::string shared_text(const SharedEstimate& e) {
    std::string out = fmt::format("{} ", e.term == Term::P ? "P (%)" : std::string(name(e.term)));
    // runs_to takes precedence over limit, and either replaces the number; the estimate is shown
    // only when neither is set.
    if (e.runs_to) {
        out += arrow_text(*e.runs_to);
    } else if (e.limit) {
        out += *e.limit == KLimit::zero ? "\u2192 0" : "\u2192 \u221e";
    } else {
        out += general_column({e.estimate})[0];
    }
    if (e.profile) {
        // Both bounds go through one call, an absent one keeping its place, so bounds[1] is the
        // upper bound even when there is no lower one. The interval then reads "(unbounded to
        // ...".
        const std::vector<std::string> bounds = general_column({e.profile->low, e.profile->high});
        out += fmt::format(" ({} to {})", e.profile->low ? bounds[0] : "unbounded",
                           e.profile->high ? bounds[1] : "unbounded");
    }
    return out;
}

}  // namespace

// The prefix brings its own comma, line break and indentation, so this can only follow another
// member. The writer starts one level deep because the array lies inside the document's object.
std::string json_comparisons_member(const std::vector<Comparison>& comparisons) {
    std::string out = ",\n  \"comparisons\": ";
    {
        JsonWriter json(out, JsonLayout::indented, 1);
        comparisons_array(json, comparisons);
    }
    return out;
}

std::string json_comparisons_line(const std::vector<Comparison>& comparisons) {
    std::string out;
    {
        // The writer's scope closes before the newline is added, so the text is complete by then
        // and the newline comes last.
        JsonWriter json(out, JsonLayout::one_line);
        json.begin_object();
        json.key("comparisons");
        comparisons_array(json, comparisons);
        json.end_object();
    }
    out += '\n';
    return out;
}

std::string format_comparisons_text(const std::vector<Comparison>& comparisons) {
    std::string out = "Comparisons\n";
    std::string family;
    for (const Comparison& c : comparisons) {
        // A heading is due when the family changes. The address test covers the first comparison,
        // whose family may be the empty string that `family` starts as. Comparisons of one family
        // have to be adjacent, or its heading is repeated.
        if (c.family != family || &c == &comparisons.front()) {
            family = c.family;
            out += fmt::format("\n  Family {} ({} data {}", c.family, c.data_sets.size(),
                               c.data_sets.size() == 1 ? "set" : "sets");
            // The bracket opened above is closed here: two sets x and y give "(2 data sets: x,
            // y)", none gives "(0 data sets)".
            out += c.data_sets.empty() ? ")\n" : fmt::format(": {})\n", fmt::join(c.data_sets, ", "));
        }
        out += fmt::format("  Shared {}: ", name(c.hypothesis));
        // Without a shared fit the description of the end stands in for the numbers, but pairwise
        // tests and warnings below are still printed.
        if (!c.compared()) {
            out += std::string(describe(c.end)) + "\n";
        } else {
            std::vector<std::string> shared;
            for (const SharedEstimate& e : c.shared) shared.push_back(shared_text(e));
            const std::vector<std::string> numbers = general_column({c.statistic, c.p_value});
            out += fmt::format("{}; statistic {}, df {}, P-value {}", fmt::join(shared, ", "), numbers[0], c.df,
                               numbers[1]);
            if (c.bootstrap && c.bootstrap->p_value) {
                // The decimal places depend on the standard error as well as on the P-value
                // itself.
                const EstimatePlaces places =
                    estimate_places(c.bootstrap->p_value->estimate, c.bootstrap->p_value->std_error);
                out += fmt::format(", bootstrap P-value {}", placed_text(places.estimate, Notation::fixed));
            }
            out += "\n";
        }
        if (!c.pairwise.empty()) {
            std::vector<std::vector<std::string>> rows;
            // Gathered by column because general_column formats a whole column at a time. Each
            // result keeps the order of the tests, so index i puts the same test's texts back into
            // one row.
            std::vector<std::optional<double>> statistics, p, holm;
            for (const PairwiseTest& t : c.pairwise) {
                statistics.push_back(t.statistic);
                p.push_back(t.p_value);
                holm.push_back(t.p_value_holm);
            }
            const std::vector<std::string> s = general_column(statistics), pv = general_column(p),
                                           hv = general_column(holm);
            for (std::size_t i = 0; i < c.pairwise.size(); ++i)
                rows.push_back({c.pairwise[i].data_set_1, c.pairwise[i].data_set_2, s[i],
                                std::to_string(c.pairwise[i].df), pv[i], hv[i]});
            std::string table = format_table({{"Data set", Align::left},
                                              {"Data set", Align::left},
                                              {"Statistic", Align::right},
                                              {"df", Align::right},
                                              {"P-value", Align::right},
                                              {"Holm P", Align::right}},
                                             rows);
            // Indented under its comparison.
            std::istringstream lines(table);
            // getline drops the line end, so it is put back after the indentation.
            for (std::string line; std::getline(lines, line);) out += "  " + line + "\n";
        }
        for (const std::string& w : c.warnings) out += fmt::format("    - {}\n", w);
    }
    return out;
}

std::string format_comparisons_csv(const std::vector<Comparison>& comparisons) {
    // The order here must match the order in which the row is put together below, fifteen fields
    // in both.
    std::string out =
        "family,hypothesis,data_sets,end,term,estimate,conf_low,conf_high,logLik_separate,logLik_shared,statistic,df,"
        "p_value,p_value_bootstrap,warnings\n";
    // An absent number becomes an empty cell, not a zero.
    const auto number = [](const std::optional<double>& x) { return x ? shortest(*x) : std::string(); };
    for (const Comparison& c : comparisons) {
        std::string names;
        // The names are joined first and pass through csv_field as a single field, as do the
        // warnings.
        for (const std::string& n : c.data_sets) names += (names.empty() ? "" : ";") + n;
        std::string warnings;
        for (const std::string& w : c.warnings) warnings += (warnings.empty() ? "" : "; ") + w;
        // The shared term's, or for the curve K's, which carries its shape.
        const SharedEstimate* e = nullptr;
        // Takes the first estimate, then lets K replace it wherever it stands: for B, K, P it
        // picks B, moves to K and stays there. With nothing shared `e` remains null, and the term,
        // estimate and interval cells are empty.
        for (const SharedEstimate& s : c.shared)
            if (!e || s.term == Term::K) e = &s;
        const bool compared = c.compared();
        // In each condition `e` is tested before it is followed, and its profile before the
        // bounds, so a row without either still gets its commas and the later columns stay in
        // place.
        out += csv_field(c.family) + ',' + std::string(name(c.hypothesis)) + ',' + csv_field(names) + ',' +
               std::string(name(c.end)) + ',' + (e ? std::string(name(e->term)) : std::string()) + ',' +
               (compared && e ? shortest(e->estimate) : std::string()) + ',' +
               (compared && e && e->profile ? number(e->profile->low) : std::string()) + ',' +
               (compared && e && e->profile ? number(e->profile->high) : std::string()) + ',' +
               number(c.log_lik_separate) + ',' + (compared ? number(c.log_lik_shared) : std::string()) + ',' +
               (compared ? number(c.statistic) : std::string()) + ',' + std::to_string(c.df) + ',' +
               (compared ? number(c.p_value) : std::string()) + ',' +
               (compared && c.bootstrap && c.bootstrap->p_value ? shortest(c.bootstrap->p_value->estimate)
                                                                : std::string()) +
               ',' + csv_field(warnings) + '\n';
    }
    return out;
}

}  // namespace tarnek
