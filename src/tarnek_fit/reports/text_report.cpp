#include "tarnek_fit/reports/text_report.hpp"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tarnek_fit/reports/text_table.hpp"
#include "tarnek_fit/results/limit_reporting.hpp"

namespace tarnek {
namespace {

// What the report writes for a number that is not-a-number or does not exist.
constexpr std::string_view absent = "-";

std::string number(double x) {
    if (std::isnan(x)) return std::string(absent);
    return fmt::format("{:.6g}", x);
}

std::string number(const std::optional<double>& x) { return x ? number(*x) : std::string(absent); }

std::string heading(const DataSetFit& fit) {
    std::string counts = fmt::format("n12 = {}, n13 = {}", fit.n12, fit.n13);
    if (fit.n_other != 0) counts += fmt::format(", n_other = {}", fit.n_other);
    std::string units;
    if (!fit.conc_unit.empty() || !fit.rate_unit.empty())
        units = fmt::format("Units: concentration {}, rate {}\n", fit.conc_unit.empty() ? "-" : fit.conc_unit,
                            fit.rate_unit.empty() ? "-" : fit.rate_unit);
    return fmt::format("Data set {} ({})\n{}", fit.name, counts, units);
}

std::string start_line(const std::optional<FitStart>& start) {
    if (!start) return "Start: -\n";
    return fmt::format("Start: B = {}, K = {} ({})\n", number(start->b), number(start->k), name(start->method));
}

// A bound of the profile interval: its value, or the word for an open one.
std::string bound(const std::optional<double>& value) { return value ? number(*value) : "unbounded"; }

// The estimate, or where it runs to at a limit of K (the reason is in the
// warnings).
std::string estimate_text(const Estimate& e, const std::optional<RunsTo>& runs_to) {
    return runs_to ? std::string(arrow_text(*runs_to)) : number(e.estimate);
}

std::string estimates_section(const Model2Estimates& estimates) {
    std::vector<std::vector<std::string>> rows;
    bool profiled = false;
    bool calibrated = false;
    for (const Estimate& e : estimates.terms) {
        profiled = profiled || e.profile;
        calibrated = calibrated || e.calibrated;
    }
    const std::string none(absent);
    const auto add_row = [&](std::string_view label, const Estimate& e, const std::optional<RunsTo>& runs_to) {
        std::vector<std::string> row{std::string(label), estimate_text(e, runs_to), number(e.std_error),
                                     number(e.std_error_observed)};
        if (profiled) {
            row.push_back(e.profile ? bound(e.profile->low) : none);
            row.push_back(e.profile ? bound(e.profile->high) : none);
        }
        if (calibrated) {
            row.push_back(e.calibrated ? bound(e.calibrated->interval.low) : none);
            row.push_back(e.calibrated ? bound(e.calibrated->interval.high) : none);
            row.push_back(e.calibrated ? number(e.calibrated->cutoff) : none);
        }
        rows.push_back(std::move(row));
    };
    for (const Term term : all_terms) add_row(name(term), estimates.terms[term], runs_to(estimates, term));
    if (estimates.initial_slope) add_row(initial_slope_name, *estimates.initial_slope, std::nullopt);
    std::vector<TableColumn> columns{{"Term", Align::left},
                                     {"Estimate", Align::right},
                                     {"Std. error", Align::right},
                                     {"Obs. std. error", Align::right}};
    if (profiled) {
        columns.push_back({"Profile low", Align::right});
        columns.push_back({"Profile high", Align::right});
    }
    if (calibrated) {
        columns.push_back({"Calibrated low", Align::right});
        columns.push_back({"Calibrated high", Align::right});
        columns.push_back({"Cut-off", Align::right});
    }
    return "Model 2 estimates\n" + format_table(columns, rows);
}

std::string tests_section(const std::vector<TestResult>& tests) {
    std::vector<std::vector<std::string>> rows;
    bool bootstrapped = false;
    for (const TestResult& t : tests) {
        std::vector<std::string> row{std::string(name(t.test)), number(t.statistic), std::to_string(t.df),
                                     number(t.p_value)};
        if (t.bootstrap) {
            const BootstrapRefits& refits = *t.bootstrap;
            bootstrapped = true;
            row.push_back(refits.p_value ? number(refits.p_value->estimate) : std::string(absent));
            row.push_back(refits.p_value ? number(refits.p_value->std_error) : std::string(absent));
            row.push_back(fmt::format("{}/{}", refits.replicates - refits.failed, refits.replicates));
            row.push_back(refits.bartlett ? number(refits.bartlett->statistic) : std::string(absent));
            row.push_back(refits.bartlett ? number(refits.bartlett->p_value) : std::string(absent));
        }
        rows.push_back(std::move(row));
    }
    std::vector<TableColumn> columns{
        {"Test", Align::left}, {"Statistic", Align::right}, {"df", Align::right}, {"P-value", Align::right}};
    if (bootstrapped) {
        columns.push_back({"Bootstrap P", Align::right});
        columns.push_back({"MC s.e.", Align::right});
        columns.push_back({"Refits", Align::right});
        columns.push_back({"Bartlett T", Align::right});
        columns.push_back({"Bartlett P", Align::right});
    }
    return "Tests\n" + format_table(columns, rows);
}

template <class Parameters>
std::vector<std::string> model_row(const char* label, const std::optional<ModelFit<Parameters>>& model) {
    const std::string none(absent);
    if (!model) return {label, none, none, none, none, none, none};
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
                                         {model_row("Model 1", fit.model1), model_row("Model 2", fit.model2),
                                          model_row("Model 3", fit.model3)});
}

std::string diagnostics_section(const std::vector<Diagnostic>& diagnostics) {
    std::vector<std::vector<std::string>> rows;
    for (const Diagnostic& d : diagnostics) {
        rows.push_back(
            {std::string(name(d.series)), std::string(name(d.test)), number(d.statistic), number(d.p_value)});
    }
    return "Diagnostics\n" +
           format_table(
               {{"Series", Align::left}, {"Test", Align::left}, {"Statistic", Align::right}, {"P-value", Align::right}},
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
        out += fmt::format("failed: {}\n", *fit.error);
        if (!fit.warnings.empty()) append_section(out, warnings_section(fit.warnings));
        return out;
    }
    out += start_line(fit.start);
    if (fit.estimates) append_section(out, estimates_section(*fit.estimates));
    const auto of_model2 = [&](double Model2Parameters::*field) {
        return fit.model2 ? std::optional(fit.model2->parameters.*field) : std::nullopt;
    };
    const auto of_model3 = [&](double Model3Parameters::*field) {
        return fit.model3 ? std::optional(fit.model3->parameters.*field) : std::nullopt;
    };
    out += fmt::format("\nResidual variances: 12C {}, 13C {}\n", number(of_model2(&Model2Parameters::sigma2_12)),
                       number(of_model2(&Model2Parameters::sigma2_13)));
    out += fmt::format("Model 3 line: intercept {}, slope {}\n", number(of_model3(&Model3Parameters::intercept)),
                       number(of_model3(&Model3Parameters::slope)));
    if (!fit.tests.empty()) append_section(out, tests_section(fit.tests));
    append_section(out, models_section(fit));
    if (!fit.diagnostics.empty()) append_section(out, diagnostics_section(fit.diagnostics));
    if (!fit.warnings.empty()) append_section(out, warnings_section(fit.warnings));
    return out;
}

}  // namespace tarnek
