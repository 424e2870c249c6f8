#include "tarnek_fit/html/data_set_section.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "tarnek_fit/figures/fit_figure.hpp"
#include "tarnek_fit/figures/profile_figure.hpp"
#include "tarnek_fit/html/html_text.hpp"

namespace tarnek {
namespace {

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

std::string counts_text(const DataSetFit& fit) {
    std::string text = fmt::format("n12 = {}, n13 = {}", fit.n12, fit.n13);
    if (fit.n_other != 0) text += fmt::format(", other carbon types (ignored) = {}", fit.n_other);
    if (fit.start) {
        text += fmt::format("; start B = {}, K = {} ({})", html_number(fit.start->b), html_number(fit.start->k),
                            fit.start->method == "user" ? "given" : "from the grid of K");
    }
    return text;
}

std::string figures(const DataSetFit& fit, const FigureOptions& options) {
    std::string out = "<div class=\"figures\">\n";
    out += "<figure>\n" + fit_figure_svg(fit, options) +
           "<figcaption>Observations with model 2's fitted curves (12C: A \u2212 f(c), 13C: f(c))" +
           (fit.model3 ? std::string(" and model 3's total a + s\u00b7c") : std::string()) +
           "; below, model 2's residuals.</figcaption>\n</figure>\n";
    const std::string profiles = profile_figure_svg(fit);
    if (!profiles.empty()) {
        out += "<figure>\n" + profiles +
               "<figcaption>Profile deviance 2(l\u0302 \u2212 l<sub>p</sub>) of each parameter; the interval is "
               "where it lies below the dashed cut-off.</figcaption>\n</figure>\n";
    }
    out += "</div>\n";
    return out;
}

std::string estimates_table(const DataSetFit& fit, bool bootstrap) {
    std::vector<std::string> headers{"Term", "Estimate", "Std. error", "Obs. std. error", "Interval", "Wald interval"};
    if (bootstrap) headers.push_back("Bootstrap interval");
    std::vector<HtmlRow> rows;
    for (const Estimate& e : fit.estimates) {
        HtmlRow row;
        row.cells = {text_cell(e.term),
                     number_cell(e.estimate),
                     number_cell(e.std_error),
                     number_cell(e.std_error_observed),
                     {html_text(interval_text(e)) + (e.conf_method.empty() ? "" : " (" + html_text(e.conf_method) + ")"),
                      false},
                     text_cell(html_number(e.wald_low) + " to " + html_number(e.wald_high))};
        if (bootstrap) row.cells.push_back(text_cell(html_number(e.boot_low) + " to " + html_number(e.boot_high)));
        rows.push_back(std::move(row));
    }
    return "<h3>Model 2 estimates</h3>\n<div class=\"table-wrap\">\n" + html_table("estimates", headers, rows) +
           "</div>\n" +
           fmt::format("<p>Residual variances: 12C {}, 13C {}. Model 3 total: a = {}, s = {}.</p>\n",
                       html_number(fit.model2 ? fit.variance12 : missing),
                       html_number(fit.model2 ? fit.variance13 : missing),
                       html_number(fit.model3 ? fit.intercept : missing),
                       html_number(fit.model3 ? fit.slope : missing));
}

std::string test_title(const std::string& name) {
    if (name == "equal_variances") return "Equal variances of the two series";
    if (name == "constant_total") return "Constant total (model 2 against model 3)";
    return name;
}

std::string tests_table(const DataSetFit& fit, bool bootstrap) {
    std::vector<std::string> headers{"Test", "Statistic", "df", "P-value"};
    if (bootstrap) {
        headers.insert(headers.end(), {"Bootstrap P", "Its std. error", "Replicates", "Failed refits"});
    }
    std::vector<HtmlRow> rows;
    for (const TestResult& t : fit.tests) {
        HtmlRow row;
        row.cells = {text_cell(test_title(t.name)), number_cell(t.statistic), {std::to_string(t.df), true},
                     number_cell(t.p_value)};
        if (bootstrap) {
            row.cells.push_back(number_cell(t.p_value_bootstrap));
            row.cells.push_back(number_cell(t.p_value_bootstrap_se));
            row.cells.push_back({std::to_string(t.bootstrap_replicates), true});
            row.cells.push_back({std::to_string(t.bootstrap_failed), true});
        }
        rows.push_back(std::move(row));
    }
    return "<h3>Tests</h3>\n<div class=\"table-wrap\">\n" + html_table("tests", headers, rows) + "</div>\n";
}

std::string parameters_text(const ModelFit& model) {
    std::string text;
    for (const auto& [name, value] : model.parameters) {
        if (!text.empty()) text += ", ";
        text += name + " = " + html_number(value);
    }
    return text;
}

HtmlRow model_row(const char* label, const std::optional<ModelFit>& model) {
    if (!model) {
        HtmlRow row{{text_cell(label), text_cell("not fitted")}, ""};
        row.cells.resize(8);
        return row;
    }
    return {{text_cell(label), number_cell(model->log_lik), number_cell(model->aic), number_cell(model->aicc),
             number_cell(model->bic), text_cell(model->converged ? "yes" : "no"),
             {std::to_string(model->evaluations), true}, text_cell(parameters_text(*model))},
            ""};
}

std::string models_table(const DataSetFit& fit) {
    return "<h3>Model fits</h3>\n<div class=\"table-wrap\">\n" +
           html_table("models",
                      {"Model", "logLik", "AIC", "AICc", "BIC", "Converged", "Evaluations", "Parameters"},
                      {model_row("Model 1", fit.model1), model_row("Model 2", fit.model2),
                       model_row("Model 3", fit.model3)}) +
           "</div>\n";
}

std::string diagnostics_table(const DataSetFit& fit) {
    std::vector<HtmlRow> rows;
    for (const Diagnostic& d : fit.diagnostics) {
        const char* test = d.test == "runs" ? "Runs" : d.test == "shapiro_wilk" ? "Shapiro-Wilk" : nullptr;
        rows.push_back({{text_cell(d.series), text_cell(test ? test : d.test), number_cell(d.statistic),
                         number_cell(d.p_value)},
                        ""});
    }
    return "<h3>Residual diagnostics</h3>\n<div class=\"table-wrap\">\n" +
           html_table("diagnostics", {"Series", "Test", "Statistic", "P-value"}, rows) + "</div>\n";
}

std::string observations_table(const DataSetFit& fit) {
    std::vector<HtmlRow> rows;
    for (std::size_t i = 0; i < fit.residuals.size(); ++i) {
        const Residual& r = fit.residuals[i];
        rows.push_back({{{std::to_string(i + 1), true}, number_cell(r.conc), number_cell(r.rate),
                         {std::to_string(r.type), true}, number_cell(r.fitted), number_cell(r.residual)},
                        ""});
    }
    return "<h3>Observations</h3>\n<div class=\"table-wrap\">\n" +
           html_table("observations", {"#", "Concentration", "Rate", "Carbon", "Fitted", "Residual"}, rows) +
           "</div>\n";
}

std::string warnings_list(const std::vector<std::string>& warnings) {
    std::string out = "<h3>Warnings</h3>\n<ul class=\"warnings\">\n";
    for (const std::string& w : warnings) out += "<li>" + html_text(w) + "</li>\n";
    return out + "</ul>\n";
}

}  // namespace

std::string data_set_section(const DataSetFit& fit, const std::string& anchor, bool bootstrap,
                             const FigureOptions& figure_options) {
    std::string out = fmt::format("<section class=\"data-set\" id=\"{}\">\n<h2>{}</h2>\n", html_text(anchor),
                                  html_text(fit.name));
    out += "<p class=\"counts\">" + html_text(counts_text(fit)) + "</p>\n";
    if (fit.failed()) {
        out += "<p class=\"error\">Failed: " + html_text(fit.error) + "</p>\n";
    } else {
        out += figures(fit, figure_options);
        if (!fit.estimates.empty()) out += estimates_table(fit, bootstrap);
        if (!fit.tests.empty()) out += tests_table(fit, bootstrap);
        out += models_table(fit);
        if (!fit.diagnostics.empty()) out += diagnostics_table(fit);
        if (!fit.residuals.empty()) out += observations_table(fit);
    }
    if (!fit.warnings.empty()) out += warnings_list(fit.warnings);
    out += "</section>\n";
    return out;
}

}  // namespace tarnek
