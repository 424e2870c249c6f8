/*
 * Renders one data set's fit as an HTML section. data_set_section writes the heading, the counts
 * and the warnings, then either the error of a failed fit or the figures and tables, leaving out
 * most parts that have nothing to show. Each helper returns a finished fragment, and the order of
 * the page is decided in data_set_section alone. The tables with columns of numbers collect the
 * values first, format them column by column and then build the rows by index, so the cells of a
 * column share a notation and absent values must keep their place.
 */
#include "tarnek_fit/html/data_set_section.hpp"

#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "tarnek_fit/figures/fit_figure.hpp"
#include "tarnek_fit/figures/profile_figure.hpp"
#include "tarnek_fit/html/anchors.hpp"
#include "tarnek_fit/html/html_text.hpp"
#include "tarnek_fit/html/term_label.hpp"
#include "tarnek_fit/results/limit_reporting.hpp"

namespace tarnek {
namespace {

std::string start_words(StartMethod method) {
    switch (method) {
        case StartMethod::grid:
            return "from the grid of K";
        case StartMethod::user:
            return "given";
    }
    return "";
}

// Returns plain text, which the caller escapes. The ignored observations are mentioned only when
// there are some, and the starting values only when the fit has them, with the way they were found
// in brackets.
std::string counts_text(const DataSetFit& fit) {
    std::string text = fmt::format("n12 = {}, n13 = {}", fit.n12, fit.n13);
    if (fit.n_other != 0) text += fmt::format(", other carbon types (ignored) = {}", fit.n_other);
    if (fit.start) {
        text += fmt::format("; start B = {}, K = {} ({})", html_number(fit.start->b), html_number(fit.start->k),
                            start_words(fit.start->method));
    }
    return text;
}

std::string figures(const DataSetFit& fit, const FigureOptions& options) {
    std::string out = "<div class=\"figures\">\n";
    // The caption names model 3's total only when that model was fitted, so it does not describe a
    // line that has no fit behind it.
    out += "<figure>\n" + fit_figure_svg(fit, options) +
           "<figcaption>Observations with model 2's fitted curves (12C: A \u2212 f(c), 13C: f(c))" +
           (fit.model3 ? std::string(" and model 3's total a + s\u00b7c") : std::string()) +
           "; below, model 2's residuals.</figcaption>\n</figure>\n";
    const std::string profiles = profile_figure_svg(fit);
    // An empty string means that there are no profile curves; the whole figure is then dropped,
    // caption included.
    if (!profiles.empty()) {
        out += "<figure>\n" + profiles +
               "<figcaption>Profile deviance 2(l\u0302 \u2212 l<sub>p</sub>) of each parameter; the interval is "
               "where it lies below the dashed cut-off.</figcaption>\n</figure>\n";
    }
    out += "</div>\n";
    return out;
}

// Model 2's residual variances and model 3's line, each where its model was fitted.
std::string variances_and_line(const DataSetFit& fit) {
    // Takes a pointer to the member, so that the check for a fitted model stands in one place for
    // both variances. Without the model no value is passed on, and the sentence keeps its four
    // places.
    const auto of_model2 = [&](double Model2Parameters::*field) {
        return fit.model2 ? std::optional(fit.model2->parameters.*field) : std::nullopt;
    };
    const auto of_model3 = [&](double Model3Parameters::*field) {
        return fit.model3 ? std::optional(fit.model3->parameters.*field) : std::nullopt;
    };
    return fmt::format(
        "<p>Residual variances: 12C {}, 13C {}. Model 3 total: a = {}, s = {}.</p>\n",
        html_number(of_model2(&Model2Parameters::sigma2_12)), html_number(of_model2(&Model2Parameters::sigma2_13)),
        html_number(of_model3(&Model3Parameters::intercept)), html_number(of_model3(&Model3Parameters::slope)));
}

// Needs fit.estimates to be set, which the caller checks. The flag only adds the two columns;
// whether this data set has bootstrap intervals is looked up row by row.
std::string estimates_table(const DataSetFit& fit, std::size_t index, bool bootstrap) {
    std::vector<std::string> headers{"Term", "Estimate", "Std. error", "Obs. std. error", "Interval", "Wald interval"};
    if (bootstrap) {
        headers.push_back("Bootstrap interval");
        headers.push_back("Calibrated interval");
    }
    const Model2Estimates& estimates = *fit.estimates;
    std::vector<const Estimate*> estimate_rows;
    // The order set here, the terms as in all_terms and then the slope if there is one, is the
    // order of the numbers. The loop further down relies on it when it pairs index i with a term
    // and takes the last entry for the slope.
    for (const Term term : all_terms) estimate_rows.push_back(&estimates.terms[term]);
    if (estimates.initial_slope) estimate_rows.push_back(&*estimates.initial_slope);
    // All rows go in together, before any is written, because each row's cells need the text forms
    // worked out here.
    const std::vector<EstimateNumbers> numbers = estimate_numbers(estimate_rows);
    std::vector<HtmlRow> rows;
    const auto add_row = [&](std::string_view label, const Estimate& e, const std::string& note,
                             const EstimateNumbers& n) {
        HtmlRow row;
        // A limit leaves no standard error or interval to show. The row still gets 6 cells, or 8
        // with the bootstrap, to match the headers.
        if (e.limit) {
            // Nothing to bound: the estimate's cell says why.
            row.cells = {text_cell(label),          estimate_cell(e, note, n.estimate),
                         number_cell(std::nullopt), number_cell(std::nullopt),
                         text_cell("\u2013"),       text_cell("\u2013")};
            if (bootstrap) row.cells.insert(row.cells.end(), 2, text_cell("\u2013"));
            rows.push_back(std::move(row));
            return;
        }
        // Every interval is written with the same n.estimate as the estimate itself, so the bounds
        // are set to match the number they belong to.
        row.cells = {
            text_cell(label),
            estimate_cell(e, note, n.estimate),
            {n.std_error(e.std_error), true},
            {n.observed(e.std_error_observed), true},
            {html_text(interval_text(e, n.estimate)) + (e.profile ? " (" + html_text(profile_method_name) + ")" : ""),
             false},
            text_cell(bounds_text(e.wald, n.estimate))};
        if (bootstrap) {
            row.cells.push_back(text_cell(bounds_text(e.bootstrap, n.estimate)));
            // A calibrated interval has a cut-off of its own, so that is shown beside it. Without
            // a calibration the cell gets the same text as any other absent interval.
            row.cells.push_back(text_cell(e.calibrated ? fmt::format("{} (cut-off {})",
                                                                     profile_text(e.calibrated->interval, n.estimate),
                                                                     html_number(e.calibrated->cutoff, 4))
                                                       : bounds_text(std::nullopt, n.estimate)));
        }
        rows.push_back(std::move(row));
    };
    // Both sequences run over all_terms, so numbers[i] belongs to this term.
    for (std::size_t i = 0; i < all_terms.size(); ++i) {
        const Term term = all_terms[i];
        add_row(term_label(term), estimates.terms[term], limit_note(estimates, term), numbers[i]);
    }
    // The slope was added last, so its numbers are at the back. It has no limit note, as it is not
    // one of the terms.
    if (estimates.initial_slope) add_row(initial_slope_name, *estimates.initial_slope, "", numbers.back());
    return fmt::format("<h3 id=\"{}\">Model 2 estimates</h3>\n<div class=\"table-wrap\">\n", estimates_anchor(index)) +
           html_table("estimates", headers, rows) + "</div>\n" + variances_and_line(fit);
}

std::string test_title(ModelTest test) {
    switch (test) {
        case ModelTest::equal_variances:
            return "Equal variances of the two series";
        case ModelTest::constant_total:
            return "Constant total (model 2 against model 3)";
    }
    return "";
}

// A column of numbers in one notation, each to six significant digits.
std::vector<HtmlCell> general_cells(const std::vector<std::optional<double>>& values) {
    std::vector<HtmlCell> cells;
    // An absent value comes back as "-" and is shown as an en dash. The returned column lives
    // until the loop ends, so its strings can be moved into the cells.
    for (std::string& text : general_column(values)) cells.push_back({text == "-" ? "\u2013" : std::move(text), true});
    return cells;
}

// The statistics and the P-values are formatted over all tests, each as a column, before the first
// row is written. The bootstrap columns follow the caller's flag, so a test without a bootstrap
// still fills all four.
std::string tests_table(const DataSetFit& fit, bool bootstrap) {
    std::vector<std::string> headers{"Test", "Statistic", "df", "P-value"};
    if (bootstrap) {
        headers.insert(headers.end(), {"Bootstrap P-value", "Its std. error", "Replicates", "Failed refits"});
    }
    std::vector<std::optional<double>> statistics, p_values;
    for (const TestResult& t : fit.tests) {
        statistics.push_back(t.statistic);
        p_values.push_back(t.p_value);
    }
    const std::vector<HtmlCell> statistic_cells = general_cells(statistics), p_cells = general_cells(p_values);
    std::vector<HtmlRow> rows;
    for (std::size_t i = 0; i < fit.tests.size(); ++i) {
        const TestResult& t = fit.tests[i];
        HtmlRow row;
        row.cells = {text_cell(test_title(t.test)), statistic_cells[i], {std::to_string(t.df), true}, p_cells[i]};
        if (bootstrap) {
            // Without the bootstrap no replicate was drawn, and none failed.
            const BootstrapRefits refits = t.bootstrap.value_or(BootstrapRefits{});
            // Refers into the local copy above, so it is valid for this row only.
            const std::optional<MonteCarloP>& p = refits.p_value;
            // A bootstrap P-value is known to its Monte Carlo error.
            const EstimatePlaces places = estimate_places(p ? p->estimate : not_a_number, p ? p->std_error : 0.0);
            // The places were worked out even without a P-value, from a number that is not one;
            // this check keeps that result off the page.
            row.cells.push_back({p ? placed_text(places.estimate, Notation::fixed) : html_number(std::nullopt), true});
            // Needs both a P-value and places for its error: an estimate can be shown while its
            // error has none.
            row.cells.push_back(
                {p && places.std_error ? placed_text(*places.std_error, Notation::fixed) : html_number(std::nullopt),
                 true});
            row.cells.push_back({std::to_string(refits.replicates), true});
            row.cells.push_back({std::to_string(refits.failed), true});
        }
        rows.push_back(std::move(row));
    }
    return "<h3>Tests</h3>\n<div class=\"table-wrap\">\n" + html_table("tests", headers, rows) + "</div>\n";
}

// "A = 1.2, B = 0.4, ...", with an arrow for a parameter at a limit of K
// ("K → 0").
template <class Parameters>
std::string parameters_text(const ModelFit<Parameters>& fit) {
    // The separator goes before every parameter but the first. A parameter that runs to a limit
    // shows its arrow in place of the equals sign and the number, so its stored value does not
    // appear.
    std::string text;
    for (const NamedParameter& p : reported_parameters(fit)) {
        if (!text.empty()) text += ", ";
        text += p.name;
        if (p.runs_to) {
            text += ' ';
            text += arrow_text(*p.runs_to);
        } else {
            text += " = ";
            text += html_number(p.value);
        }
    }
    return text;
}

// Adds a row of eight cells, as many as the table has headers. Columns 1 to 4, the criteria, stay
// empty here, because they can only be formatted once all the models are known; models_table fills
// them in.
template <class Parameters>
void add_model_row(std::vector<HtmlRow>& rows, const char* label, const std::optional<ModelFit<Parameters>>& model) {
    if (!model) {
        HtmlRow row{{text_cell(label), text_cell("not fitted")}, ""};
        // The label and the words take two cells, and the other six are blank.
        row.cells.resize(8);
        rows.push_back(std::move(row));
        return;
    }
    rows.push_back({{text_cell(label),
                     {},
                     {},
                     {},
                     {},
                     text_cell(model->converged ? "yes" : "no"),
                     {std::to_string(model->evaluations), true},
                     text_cell(parameters_text(*model))},
                    ""});
}

// The rows and the list of models must name the models in the same order, since the criteria are
// put in place by index.
std::string models_table(const DataSetFit& fit) {
    std::vector<HtmlRow> rows;
    add_model_row(rows, "Model 1", fit.model1);
    add_model_row(rows, "Model 2", fit.model2);
    add_model_row(rows, "Model 3", fit.model3);
    // The criteria, each a column in one notation; a model not fitted keeps its words.
    const std::vector<const FitStatistics*> models{
        fit.model1 ? &*fit.model1 : nullptr, fit.model2 ? &*fit.model2 : nullptr, fit.model3 ? &*fit.model3 : nullptr};
    // Each criterion with the column it goes to, counted from 0, the model's name being column 0.
    // A header moved or added before them needs these numbers changed too.
    const std::pair<double FitStatistics::*, std::size_t> criteria[] = {
        {&FitStatistics::log_lik, 1}, {&FitStatistics::aic, 2}, {&FitStatistics::aicc, 3}, {&FitStatistics::bic, 4}};
    for (const auto& [field, column] : criteria) {
        std::vector<std::optional<double>> values;
        // A model not fitted passes no value but keeps its place, so cells[i] stays in line with
        // rows[i].
        for (const FitStatistics* m : models) values.push_back(m ? std::optional(m->*field) : std::nullopt);
        const std::vector<HtmlCell> cells = general_cells(values);
        // The check for a fitted model matters in column 1: with model 2 missing, its dash would
        // otherwise replace the words "not fitted".
        for (std::size_t i = 0; i < models.size(); ++i)
            if (models[i]) rows[i].cells[column] = cells[i];
    }
    return "<h3>Model fits</h3>\n<div class=\"table-wrap\">\n" +
           html_table("models", {"Model", "logLik", "AIC", "AICc", "BIC", "Converged", "Evaluations", "Parameters"},
                      rows) +
           "</div>\n";
}

std::string diagnostic_title(DiagnosticTest test) {
    switch (test) {
        case DiagnosticTest::runs:
            return "Runs";
        case DiagnosticTest::shapiro_wilk:
            return "Shapiro-Wilk";
    }
    return "";
}

// One row for each diagnostic, in the order they are stored. The statistics of different tests
// share a column and so a notation.
std::string diagnostics_table(const DataSetFit& fit) {
    std::vector<std::optional<double>> statistics, p_values;
    for (const Diagnostic& d : fit.diagnostics) {
        statistics.push_back(d.statistic);
        p_values.push_back(d.p_value);
    }
    const std::vector<HtmlCell> statistic_cells = general_cells(statistics), p_cells = general_cells(p_values);
    std::vector<HtmlRow> rows;
    for (std::size_t i = 0; i < fit.diagnostics.size(); ++i) {
        const Diagnostic& d = fit.diagnostics[i];
        rows.push_back(
            {{text_cell(name(d.series)), text_cell(diagnostic_title(d.test)), statistic_cells[i], p_cells[i]}, ""});
    }
    return "<h3>Residual diagnostics</h3>\n<div class=\"table-wrap\">\n" +
           html_table("diagnostics", {"Series", "Test", "Statistic", "P-value"}, rows) + "</div>\n";
}

// Four columns are formatted as numbers with a common notation. The carbon type is written
// directly as it is a label, and the number in front is the position in the list of residuals,
// counted from 1.
std::string observations_table(const DataSetFit& fit) {
    std::vector<std::optional<double>> conc, rate, fitted, residual;
    for (const Residual& r : fit.residuals) {
        conc.push_back(r.conc);
        rate.push_back(r.rate);
        fitted.push_back(r.fitted);
        residual.push_back(r.residual);
    }
    const std::vector<HtmlCell> conc_cells = general_cells(conc), rate_cells = general_cells(rate),
                                fitted_cells = general_cells(fitted), residual_cells = general_cells(residual);
    std::vector<HtmlRow> rows;
    for (std::size_t i = 0; i < fit.residuals.size(); ++i) {
        rows.push_back({{{std::to_string(i + 1), true},
                         conc_cells[i],
                         rate_cells[i],
                         {std::to_string(fit.residuals[i].type), true},
                         fitted_cells[i],
                         residual_cells[i]},
                        ""});
    }
    return "<h3>Observations</h3>\n<div class=\"table-wrap\">\n" +
           html_table("observations", {"#", "Concentration", "Rate", "Carbon", "Fitted", "Residual"}, rows) +
           "</div>\n";
}

// The heading carries the id that warnings_anchor gives for this index. The caller leaves the list
// out when there are no warnings, so the id exists only for a data set that has some.
std::string warnings_list(const std::vector<std::string>& warnings, std::size_t index) {
    std::string out = fmt::format("<h3 id=\"{}\">Warnings</h3>\n<ul class=\"warnings\">\n", warnings_anchor(index));
    for (const std::string& w : warnings) out += "<li>" + html_text(w) + "</li>\n";
    return out + "</ul>\n";
}

}  // namespace

// The index is counted from 0 and must be the one used for links to this section, since the ids
// are made from it. The bootstrap flag comes from the caller rather than from this fit, so a data
// set without bootstrap results can still have the columns.
std::string data_set_section(const DataSetFit& fit, std::size_t index, bool bootstrap,
                             const FigureOptions& figure_options) {
    std::string out = fmt::format("<section class=\"data-set\" id=\"{}\">\n<h2>{}</h2>\n", data_set_anchor(index),
                                  name_html(fit.name));
    out += "<p class=\"counts\">" + html_text(counts_text(fit)) + "</p>\n";
    // Read before any number they qualify.
    if (!fit.warnings.empty()) out += warnings_list(fit.warnings, index);
    // A failed fit keeps its heading, counts and warnings, and the error takes the place of all
    // figures and tables. The message is read without a further check, so failed() must mean that
    // there is one.
    if (fit.failed()) {
        out += "<p class=\"error\">Failed: " + html_text(*fit.error) + "</p>\n";
    } else {
        out += figures(fit, figure_options);
        // The table reads the estimates without checking them, so this condition has to stay in
        // front of the call.
        if (fit.estimates) out += estimates_table(fit, index, bootstrap);
        if (!fit.tests.empty()) out += tests_table(fit, bootstrap);
        // Written for every fit that did not fail, without a condition, because a model that was
        // not fitted has a row that says so.
        out += models_table(fit);
        if (!fit.diagnostics.empty()) out += diagnostics_table(fit);
        if (!fit.residuals.empty()) out += observations_table(fit);
    }
    out += "</section>\n";
    return out;
}

}  // namespace tarnek
