#include "tarnek_fit/reports/text_report.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "tarnek_fit/reports/text_table.hpp"

namespace tarnek {
namespace {

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

std::string number(double x) {
    if (std::isnan(x)) return "-";
    return fmt::format("{:.6g}", x);
}

std::string heading(const DataSetFit& fit) {
    std::string counts = fmt::format("n12 = {}, n13 = {}", fit.n12, fit.n13);
    if (fit.n_other != 0) counts += fmt::format(", n_other = {}", fit.n_other);
    return fmt::format("Data set {} ({})\n", fit.name, counts);
}

std::string start_line(const std::optional<FitStart>& start) {
    if (!start) return "Start: -\n";
    return fmt::format("Start: B = {}, K = {} ({})\n", number(start->b), number(start->k),
                       start->method);
}

// A bound of the profile interval: its value, or the word for an open one.
std::string bound(double value, bool open, const char* open_word) { return open ? open_word : number(value); }

std::string estimates_section(const std::vector<Estimate>& estimates) {
    std::vector<std::vector<std::string>> rows;
    bool profiled = false;
    for (const Estimate& e : estimates) {
        std::vector<std::string> row{e.term, number(e.estimate), number(e.std_error), number(e.std_error_observed)};
        if (!e.conf_method.empty()) {
            profiled = true;
            row.push_back(bound(e.conf_low, e.conf_low_open, "unbounded"));
            row.push_back(bound(e.conf_high, e.conf_high_open, "unbounded"));
        }
        rows.push_back(std::move(row));
    }
    std::vector<TableColumn> columns{{"Term", Align::left},
                                     {"Estimate", Align::right},
                                     {"Std. error", Align::right},
                                     {"Obs. std. error", Align::right}};
    if (profiled) {
        columns.push_back({"Profile low", Align::right});
        columns.push_back({"Profile high", Align::right});
    }
    return "Model 2 estimates\n" + format_table(columns, rows);
}

std::string tests_section(const std::vector<TestResult>& tests) {
    std::vector<std::vector<std::string>> rows;
    bool bootstrapped = false;
    for (const TestResult& t : tests) {
        std::vector<std::string> row{t.name, number(t.statistic), std::to_string(t.df), number(t.p_value)};
        if (t.bootstrap_replicates > 0) {
            bootstrapped = true;
            row.push_back(number(t.p_value_bootstrap));
            row.push_back(number(t.p_value_bootstrap_se));
            row.push_back(fmt::format("{}/{}", t.bootstrap_replicates - t.bootstrap_failed, t.bootstrap_replicates));
        }
        rows.push_back(std::move(row));
    }
    std::vector<TableColumn> columns{{"Test", Align::left},
                                     {"Statistic", Align::right},
                                     {"df", Align::right},
                                     {"P-value", Align::right}};
    if (bootstrapped) {
        columns.push_back({"Bootstrap P", Align::right});
        columns.push_back({"MC s.e.", Align::right});
        columns.push_back({"Refits", Align::right});
    }
    return "Tests\n" + format_table(columns, rows);
}

std::vector<std::string> model_row(const char* label, const std::optional<ModelFit>& model) {
    if (!model) return {label, "-", "-", "-", "-", "-", "-"};
    return {label,
            number(model->log_lik),
            number(model->aic),
            number(model->aicc),
            number(model->bic),
            model->converged ? "yes" : "no",
            std::to_string(model->evaluations)};
}

std::string models_section(const DataSetFit& fit) {
    return "Model fits\n" + format_table({{"Model", Align::left},
                                          {"logLik", Align::right},
                                          {"AIC", Align::right},
                                          {"AICc", Align::right},
                                          {"BIC", Align::right},
                                          {"Converged", Align::right},
                                          {"Evaluations", Align::right}},
                                         {model_row("Model 1", fit.model1),
                                          model_row("Model 2", fit.model2),
                                          model_row("Model 3", fit.model3)});
}

std::string diagnostics_section(const std::vector<Diagnostic>& diagnostics) {
    std::vector<std::vector<std::string>> rows;
    for (const Diagnostic& d : diagnostics) {
        rows.push_back({d.series, d.test, number(d.statistic), number(d.p_value)});
    }
    return "Diagnostics\n" + format_table({{"Series", Align::left},
                                           {"Test", Align::left},
                                           {"Statistic", Align::right},
                                           {"P-value", Align::right}},
                                          rows);
}

std::string warnings_section(const std::vector<std::string>& warnings) {
    std::string out = "Warnings\n";
    for (const std::string& w : warnings) out += fmt::format("  - {}\n", w);
    return out;
}

// Sections are set apart by a blank line.
void append_section(std::string& out, const std::string& section) {
    out += '\n';
    out += section;
}

}  // namespace

std::string format_text_report(const DataSetFit& fit) {
    std::string out = heading(fit);
    if (fit.failed()) {
        out += fmt::format("failed: {}\n", fit.error);
        if (!fit.warnings.empty()) append_section(out, warnings_section(fit.warnings));
        return out;
    }
    out += start_line(fit.start);
    if (!fit.estimates.empty()) append_section(out, estimates_section(fit.estimates));
    // Model 2's variances and model 3's line exist only with their model.
    out += fmt::format("\nResidual variances: 12C {}, 13C {}\n",
                       number(fit.model2 ? fit.variance12 : missing),
                       number(fit.model2 ? fit.variance13 : missing));
    out += fmt::format("Model 3 line: intercept {}, slope {}\n",
                       number(fit.model3 ? fit.intercept : missing),
                       number(fit.model3 ? fit.slope : missing));
    if (!fit.tests.empty()) append_section(out, tests_section(fit.tests));
    append_section(out, models_section(fit));
    if (!fit.diagnostics.empty()) append_section(out, diagnostics_section(fit.diagnostics));
    if (!fit.warnings.empty()) append_section(out, warnings_section(fit.warnings));
    return out;
}

}  // namespace tarnek
