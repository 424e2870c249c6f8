/*
 * Writes the result of one data set as plain text for people to read. format_text_report() decides
 * which sections appear and in what order, and a failed fit ends early with its error and
 * warnings. The section builders gather their values column by column, turn each column into text
 * as a whole so that its numbers share a notation, and then turn the columns into rows for
 * format_table(). A value that does not exist travels as nullopt until its column becomes text.
 * The functions share no state: each returns a string that the caller appends.
 */
#include "tarnek_fit/reports/text_report.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tarnek_fit/reports/text_table.hpp"
#include "tarnek_fit/results/limit_reporting.hpp"
#include "tarnek_fit/shown_numbers/shown_number.hpp"

namespace tarnek {
namespace {

// What the report writes for a number that is not-a-number or does not exist.
constexpr std::string_view absent = "-";

// Six significant digits without trailing zeros: 0.5 stays "0.5" and 1234567 becomes
// "1.23457e+06".
std::string number(double x) {
    if (std::isnan(x)) return std::string(absent);
    return fmt::format("{:.6g}", x);
}

// Other observations are mentioned only when there are some: 10, 8 and 0 give "(n12 = 10, n13 =
// 8)". The result ends in a newline, with or without the units line.
std::string heading(const DataSetFit& fit) {
    std::string counts = fmt::format("n12 = {}, n13 = {}", fit.n12, fit.n13);
    if (fit.n_other != 0) counts += fmt::format(", n_other = {}", fit.n_other);
    // Stays empty when neither unit is known, so no units line is written; when just one is known,
    // the other is shown as "-".
    std::string units;
    if (!fit.conc_unit.empty() || !fit.rate_unit.empty())
        units = fmt::format("Units: concentration {}, rate {}\n", fit.conc_unit.empty() ? "-" : fit.conc_unit,
                            fit.rate_unit.empty() ? "-" : fit.rate_unit);
    // A data set that failed before anything of it was counted (it could
    // not be read) has no counts to show: zeros would say it was empty.
    if (fit.failed() && fit.n12 == 0 && fit.n13 == 0 && fit.n_other == 0)
        return fmt::format("Data set {}\n{}", fit.name, units);
    return fmt::format("Data set {} ({})\n{}", fit.name, counts, units);
}

// The line is written even without a start, so a successful report has it in the same place each
// time.
std::string start_line(const std::optional<FitStart>& start) {
    if (!start) return "Start: -\n";
    return fmt::format("Start: B = {}, K = {} ({})\n", number(start->b), number(start->k), name(start->method));
}

// How a term is named for people: the percentage with its unit.
std::string term_label(std::string_view term) { return term == name(Term::P) ? "P (%)" : std::string(term); }

// Each estimate and its interval to the precision of its standard error;
// every column in one notation.
std::string estimates_section(const Model2Estimates& estimates) {
    // One row of the table before it is text. The pointer refers into the estimates passed to the
    // section, so the rows must not outlive them.
    struct Line {
        std::string label;
        std::optional<Term> term;  // none for B/K
        const Estimate* estimate;
        EstimatePlaces places;
        std::optional<PlacedNumber> observed;
    };
    std::vector<Line> lines;
    // Set while the rows are gathered: one row with a profile, a calibrated interval or a limit is
    // enough to give the whole table the matching columns, and the other rows then fill their
    // cells with an absent mark or their own note.
    bool profiled = false, calibrated = false, noted = false;
    // Has to run for every row before any column is built, since the columns read both the
    // finished rows and the flags.
    const auto add = [&](std::string label, std::optional<Term> term, const Estimate& e) {
        profiled = profiled || e.profile;
        calibrated = calibrated || e.calibrated;
        noted = noted || e.limit;
        Line line{std::move(label), term, &e, estimate_places(e.estimate, e.std_error), std::nullopt};
        // The observed standard error is rounded at its own place, asked for with two digits, not
        // at the place of the estimate. When it has no such place the cell stays absent.
        if (const std::optional<int> place = significant_place(e.std_error_observed, 2))
            line.observed = PlacedNumber{e.std_error_observed, *place};
        lines.push_back(std::move(line));
    };
    for (const Term term : all_terms) add(term_label(name(term)), term, estimates.terms[term]);
    // Comes last, after the terms, and only when it was computed. It belongs to no Term, which
    // later leaves its note empty.
    if (estimates.initial_slope) add(std::string(initial_slope_name), std::nullopt, *estimates.initial_slope);

    // A column of numbers each at the place of its row's estimate.
    using Pick = std::function<std::optional<double>(const Estimate&)>;
    // Rounds a value taken from each row at the last place shown for that row's estimate, so that
    // a bound has neither more nor fewer decimals than the estimate it surrounds.
    const auto at_estimate_place = [&](const Pick& pick) {
        std::vector<std::optional<PlacedNumber>> column;
        for (const Line& line : lines) {
            const std::optional<double> value = pick(*line.estimate);
            column.push_back(value ? std::optional(PlacedNumber{*value, line.places.estimate.place}) : std::nullopt);
        }
        return column;
    };
    // The notation is chosen from the numbers that exist and then used for all of them. The caller
    // names the word for an absent one, as the estimate column says more than "-".
    const auto texts = [](const std::vector<std::optional<PlacedNumber>>& column, std::string_view missing) {
        std::vector<PlacedNumber> present;
        for (const auto& n : column)
            if (n) present.push_back(*n);
        const Notation notation = column_notation(present);
        std::vector<std::string> out;
        for (const auto& n : column) out.push_back(n ? placed_text(*n, notation) : std::string(missing));
        return out;
    };
    std::vector<std::optional<PlacedNumber>> estimate_column, se_column, observed_column;
    for (const Line& line : lines) {
        // A limit hides the estimate itself, which then reads "not estimable"; the standard error
        // beside it is still taken from the row.
        estimate_column.push_back(line.estimate->limit ? std::nullopt : std::optional(line.places.estimate));
        se_column.push_back(line.places.std_error);
        observed_column.push_back(line.observed);
    }
    // These columns and the headings below grow side by side: whatever is pushed to one needs its
    // partner in the other, in the same order. The headings hold one more, "Term", because the
    // labels are put in front only when the rows are made.
    std::vector<std::vector<std::string>> cells{texts(estimate_column, "not estimable"), texts(se_column, absent),
                                                texts(observed_column, absent)};
    std::vector<TableColumn> columns{{"Term", Align::left},
                                     {"Estimate", Align::right},
                                     {"Std. error", Align::right},
                                     {"Obs. std. error", Align::right}};
    // An open bound is said in words; an interval that does not exist is "-".
    const auto bounds = [&](const std::function<const ProfileInterval*(const Estimate&)>& interval, const char* low,
                            const char* high) {
        // Adds two columns, the low bound first, each with its heading.
        for (const bool is_low : {true, false}) {
            const auto column = at_estimate_place([&](const Estimate& e) -> std::optional<double> {
                const ProfileInterval* i = interval(e);
                if (!i) return std::nullopt;
                const std::optional<double>& bound = is_low ? i->low : i->high;
                // Infinity marks an open bound so that it differs from nullopt, which means no
                // interval. An interval with low 1.5 and no high thus gives a number and
                // "unbounded", and a row without an interval gives "-" twice.
                return bound ? *bound : std::numeric_limits<double>::infinity();
            });
            std::vector<std::string> text = texts(column, absent);
            // Only cells marked infinite are replaced; the text and the column have the same row
            // order, so one index serves both.
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (column[i] && std::isinf(column[i]->value)) text[i] = "unbounded";
            cells.push_back(std::move(text));
            columns.push_back({is_low ? low : high, Align::right});
        }
    };
    if (profiled) {
        // The pointer refers into the estimate, so nothing is copied, and null says that the row
        // has no profile.
        bounds([](const Estimate& e) { return e.profile ? &*e.profile : nullptr; }, "Profile low", "Profile high");
    }
    if (calibrated) {
        bounds([](const Estimate& e) { return e.calibrated ? &e.calibrated->interval : nullptr; }, "Calibrated low",
               "Calibrated high");
        // The cut-off goes through general_column() instead of being rounded at the place of the
        // estimate, as the bounds are.
        std::vector<std::optional<double>> cutoffs;
        for (const Line& line : lines)
            cutoffs.push_back(line.estimate->calibrated ? std::optional(line.estimate->calibrated->cutoff)
                                                        : std::nullopt);
        cells.push_back(general_column(cutoffs));
        columns.push_back({"Cut-off", Align::right});
    }
    if (noted) {
        std::vector<std::string> notes;
        // Asked for every term, not just for those with a limit. The row without a term gets an
        // empty cell, which keeps the column as long as the others.
        for (const Line& line : lines) notes.push_back(line.term ? limit_note(estimates, *line.term) : "");
        cells.push_back(std::move(notes));
        columns.push_back({"Note", Align::left});
    }
    // Turns the columns into rows, with the label as the first cell. This relies on every column
    // having one text for each line.
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> row{lines[i].label};
        for (const std::vector<std::string>& column : cells) row.push_back(column[i]);
        rows.push_back(std::move(row));
    }
    return "Model 2 estimates\n" + format_table(columns, rows);
}

// Numbers each at its own place, in the column's one notation; "-" for one
// that does not exist.
std::vector<std::string> placed_column(const std::vector<std::optional<PlacedNumber>>& column) {
    // Absent entries have no say in the notation, but they keep their cell in the result, so the
    // output is as long as the input.
    std::vector<PlacedNumber> present;
    for (const std::optional<PlacedNumber>& n : column)
        if (n) present.push_back(*n);
    const Notation notation = column_notation(present);
    std::vector<std::string> out;
    for (const std::optional<PlacedNumber>& n : column)
        out.push_back(n ? placed_text(*n, notation) : std::string(absent));
    return out;
}

// Rows of cells from columns of them.
std::vector<std::vector<std::string>> as_rows(const std::vector<std::vector<std::string>>& columns) {
    // The first column sets the number of rows, so all columns must be equally long. No columns at
    // all give no rows.
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; !columns.empty() && i < columns.front().size(); ++i) {
        std::vector<std::string> row;
        for (const std::vector<std::string>& column : columns) row.push_back(column[i]);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Every test adds one entry to each vector, absent or not, so that index i means the same test in
// all of them.
std::string tests_section(const std::vector<TestResult>& tests) {
    std::vector<std::string> names, dfs, refit_counts;
    std::vector<std::optional<double>> statistics, p_values, boot_p, boot_se, bartlett_t, bartlett_p;
    // One test with refits brings in the five bootstrap columns for the whole table; tests without
    // refits show "-" under "Refits".
    bool bootstrapped = false;
    for (const TestResult& t : tests) {
        names.emplace_back(name(t.test));
        statistics.push_back(t.statistic);
        dfs.push_back(std::to_string(t.df));
        p_values.push_back(t.p_value);
        const BootstrapRefits* refits = t.bootstrap ? &*t.bootstrap : nullptr;
        bootstrapped = bootstrapped || refits;
        boot_p.push_back(refits && refits->p_value ? std::optional(refits->p_value->estimate) : std::nullopt);
        boot_se.push_back(refits && refits->p_value ? std::optional(refits->p_value->std_error) : std::nullopt);
        // Shows the refits that succeeded out of those tried: 1000 replicates with 10 failed give
        // "990/1000".
        refit_counts.push_back(refits ? fmt::format("{}/{}", refits->replicates - refits->failed, refits->replicates)
                                      : std::string(absent));
        bartlett_t.push_back(refits && refits->bartlett ? std::optional(refits->bartlett->statistic) : std::nullopt);
        bartlett_p.push_back(refits && refits->bartlett ? std::optional(refits->bartlett->p_value) : std::nullopt);
    }
    std::vector<std::vector<std::string>> cells{names, general_column(statistics), dfs, general_column(p_values)};
    std::vector<TableColumn> columns{
        {"Test", Align::left}, {"Statistic", Align::right}, {"df", Align::right}, {"P-value", Align::right}};
    if (bootstrapped) {
        // A bootstrap P-value is known to its Monte Carlo error.
        std::vector<std::optional<PlacedNumber>> p_places, se_places;
        for (std::size_t i = 0; i < boot_p.size(); ++i) {
            // The fallback values only let the call go through for a test without a bootstrap
            // P-value; the next two lines discard its result. The P-value and its error come from
            // the same object, so they are absent together.
            const EstimatePlaces places = estimate_places(boot_p[i].value_or(not_a_number), boot_se[i].value_or(0.0));
            p_places.push_back(boot_p[i] ? std::optional(places.estimate) : std::nullopt);
            se_places.push_back(boot_p[i] ? places.std_error : std::nullopt);
        }
        // The order of these five columns has to match that of the five headings below.
        cells.push_back(placed_column(p_places));
        cells.push_back(placed_column(se_places));
        cells.push_back(refit_counts);
        cells.push_back(general_column(bartlett_t));
        cells.push_back(general_column(bartlett_p));
        columns.push_back({"Bootstrap P", Align::right});
        columns.push_back({"MC s.e.", Align::right});
        columns.push_back({"Refits", Align::right});
        columns.push_back({"Bartlett T", Align::right});
        columns.push_back({"Bartlett P", Align::right});
    }
    return "Tests\n" + format_table(columns, as_rows(cells));
}

std::string models_section(const DataSetFit& fit) {
    std::vector<std::string> labels, converged, evaluations;
    std::vector<std::optional<double>> log_liks, aics, aiccs, bics;
    // Generic because the models need not share a type. A model that was not fitted still gets its
    // row, filled with absent values, so the table always has three rows.
    const auto add = [&](const char* label, const auto& model) {
        labels.emplace_back(label);
        log_liks.push_back(model ? std::optional(model->log_lik) : std::nullopt);
        aics.push_back(model ? std::optional(model->aic) : std::nullopt);
        aiccs.push_back(model ? std::optional(model->aicc) : std::nullopt);
        bics.push_back(model ? std::optional(model->bic) : std::nullopt);
        // The missing model is tested first, because the flag can be read only from one that
        // exists.
        converged.emplace_back(!model ? absent : model->converged ? "yes" : "no");
        evaluations.push_back(model ? std::to_string(model->evaluations) : std::string(absent));
    };
    add("Model 1", fit.model1);
    add("Model 2", fit.model2);
    add("Model 3", fit.model3);
    return "Model fits\n" +
           format_table({{"Model", Align::left},
                         {"logLik", Align::right},
                         {"AIC", Align::right},
                         {"AICc", Align::right},
                         {"BIC", Align::right},
                         {"Converged", Align::right},
                         {"Evaluations", Align::right}},
                        as_rows({labels, general_column(log_liks), general_column(aics), general_column(aiccs),
                                 general_column(bics), converged, evaluations}));
}

// One row for each diagnostic, in the order given, so a series appears once for every test made on
// it.
std::string diagnostics_section(const std::vector<Diagnostic>& diagnostics) {
    std::vector<std::string> series, tests;
    std::vector<std::optional<double>> statistics, p_values;
    for (const Diagnostic& d : diagnostics) {
        series.emplace_back(name(d.series));
        tests.emplace_back(name(d.test));
        statistics.push_back(d.statistic);
        p_values.push_back(d.p_value);
    }
    return "Diagnostics\n" +
           format_table(
               {{"Series", Align::left}, {"Test", Align::left}, {"Statistic", Align::right}, {"P-value", Align::right}},
               as_rows({series, tests, general_column(statistics), general_column(p_values)}));
}

std::string warnings_section(const std::vector<std::string>& warnings) {
    std::string out = "Warnings\n";
    for (const std::string& w : warnings) out += fmt::format("  - {}\n", w);
    return out;
}

// Sections are set apart by a blank line.
void append_section(std::string& out, const std::string& section) {
    // Makes a blank line only if the text so far ends in a newline, so whatever is written before
    // a section has to end in one.
    out += '\n';
    out += section;
}

}  // namespace

// Sections without content are left out with their titles, while the start, the variances, the
// model 3 line and the model fits are written for every fit that did not fail.
std::string format_text_report(const DataSetFit& fit) {
    std::string out = heading(fit);
    // Nothing below is reached for a failed fit, so its results are not shown even if some exist.
    // The error is read without a check: failed() must mean that it is set.
    if (fit.failed()) {
        out += fmt::format("failed: {}\n", *fit.error);
        if (!fit.warnings.empty()) append_section(out, warnings_section(fit.warnings));
        return out;
    }
    out += start_line(fit.start);
    // Read before any number they qualify.
    if (!fit.warnings.empty()) append_section(out, warnings_section(fit.warnings));
    if (fit.estimates) append_section(out, estimates_section(*fit.estimates));
    // Picks one parameter by its member pointer, or nullopt when the model was not fitted, so the
    // lines below need no checks of their own.
    const auto of_model2 = [&](double Model2Parameters::*field) {
        return fit.model2 ? std::optional(fit.model2->parameters.*field) : std::nullopt;
    };
    const auto of_model3 = [&](double Model3Parameters::*field) {
        return fit.model3 ? std::optional(fit.model3->parameters.*field) : std::nullopt;
    };
    // The pair is formatted as a column of two cells: index 0 is the 12C variance and index 1 the
    // 13C one.
    const std::vector<std::string> variances =
        general_column({of_model2(&Model2Parameters::sigma2_12), of_model2(&Model2Parameters::sigma2_13)});
    out += fmt::format("\nResidual variances: 12C {}, 13C {}\n", variances[0], variances[1]);
    const std::vector<std::string> line =
        general_column({of_model3(&Model3Parameters::intercept), of_model3(&Model3Parameters::slope)});
    out += fmt::format("Model 3 line: intercept {}, slope {}\n", line[0], line[1]);
    if (!fit.tests.empty()) append_section(out, tests_section(fit.tests));
    // Not conditional like its neighbours: models that were not fitted show as rows of "-".
    append_section(out, models_section(fit));
    if (!fit.diagnostics.empty()) append_section(out, diagnostics_section(fit.diagnostics));
    return out;
}

// A rule of 72 signs with a blank line on either side, provided the report before it ends in a
// newline. It is kept out of the report itself, so a single report carries no rule.
std::string text_report_separator() { return "\n" + std::string(72, '=') + "\n\n"; }

}  // namespace tarnek
