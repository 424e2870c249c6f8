#include "tarnek_fit/reports/summary_columns.hpp"

#include <limits>
#include <optional>
#include <string_view>

namespace tarnek {
namespace {

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

std::string joined_warnings(const std::vector<std::string>& warnings) {
    std::string out;
    for (const std::string& w : warnings) {
        if (!out.empty()) out += "; ";
        out += w;
    }
    return out;
}

// A value of an estimate or a test, when it exists.
using EstimateValue = std::optional<double> (*)(const Estimate&);
using TestValue = std::optional<double> (*)(const TestResult&);

std::optional<double> estimate_of(const Estimate& e) { return e.estimate; }
std::optional<double> std_error_of(const Estimate& e) { return e.std_error; }
std::optional<double> profile_low_of(const Estimate& e) { return e.profile ? e.profile->low : std::nullopt; }
std::optional<double> profile_high_of(const Estimate& e) { return e.profile ? e.profile->high : std::nullopt; }

std::optional<double> statistic_of(const TestResult& t) { return t.statistic; }
std::optional<double> p_value_of(const TestResult& t) { return t.p_value; }
std::optional<double> bootstrap_p_value_of(const TestResult& t) {
    if (!t.bootstrap || !t.bootstrap->p_value) return std::nullopt;
    return t.bootstrap->p_value->estimate;
}

SummaryColumn estimate_column(std::string heading, Term term, EstimateValue value) {
    return {std::move(heading), [term, value](const DataSetFit& fit) -> SummaryValue {
                if (!fit.estimates) return missing;
                return value(fit.estimates->terms[term]).value_or(missing);
            }};
}

SummaryColumn test_column(std::string heading, ModelTest test, TestValue value) {
    return {std::move(heading), [test, value](const DataSetFit& fit) -> SummaryValue {
                const TestResult* t = fit.test(test);
                return t ? value(*t).value_or(missing) : missing;
            }};
}

// A column of each model, under the heading with the model's number.
void add_model_columns(std::vector<SummaryColumn>& columns, const std::string& heading, double FitStatistics::*field) {
    const auto of = [field](const auto& model) -> SummaryValue { return model ? (*model).*field : missing; };
    columns.push_back({heading + "1", [of](const DataSetFit& fit) { return of(fit.model1); }});
    columns.push_back({heading + "2", [of](const DataSetFit& fit) { return of(fit.model2); }});
    columns.push_back({heading + "3", [of](const DataSetFit& fit) { return of(fit.model3); }});
}

SummaryColumn variance_column(std::string heading, double Model2Parameters::*field) {
    return {std::move(heading), [field](const DataSetFit& fit) -> SummaryValue {
                return fit.model2 ? fit.model2->parameters.*field : missing;
            }};
}

std::string term_heading(Term term, std::string_view suffix) { return std::string(name(term)) + std::string(suffix); }

std::string test_heading(std::string_view prefix, ModelTest test, std::string_view suffix) {
    return std::string(prefix) + std::string(name(test)) + std::string(suffix);
}

}  // namespace

std::vector<SummaryColumn> summary_columns() {
    std::vector<SummaryColumn> columns{
        {"name", [](const DataSetFit& fit) -> SummaryValue { return fit.name; }},
        {"n12", [](const DataSetFit& fit) -> SummaryValue { return fit.n12; }},
        {"n13", [](const DataSetFit& fit) -> SummaryValue { return fit.n13; }},
        {"n_other", [](const DataSetFit& fit) -> SummaryValue { return fit.n_other; }},
    };
    for (const Term term : all_terms) {
        columns.push_back(estimate_column(term_heading(term, ""), term, estimate_of));
        columns.push_back(estimate_column(term_heading(term, "_se"), term, std_error_of));
    }
    columns.push_back(variance_column("s2_12", &Model2Parameters::sigma2_12));
    columns.push_back(variance_column("s2_13", &Model2Parameters::sigma2_13));
    for (const ModelTest test : all_model_tests) {
        columns.push_back(test_column(test_heading("lr_", test, ""), test, statistic_of));
        columns.push_back(test_column(test_heading("p_", test, ""), test, p_value_of));
    }
    add_model_columns(columns, "logLik", &FitStatistics::log_lik);
    add_model_columns(columns, "AICc", &FitStatistics::aicc);
    columns.push_back(
        {"warnings", [](const DataSetFit& fit) -> SummaryValue { return joined_warnings(fit.warnings); }});
    columns.push_back({"error", [](const DataSetFit& fit) -> SummaryValue { return fit.error.value_or(""); }});
    // The intervals and the bootstrap came later: their columns follow, so
    // that the earlier ones keep their places.
    for (const Term term : all_terms) {
        columns.push_back(estimate_column(term_heading(term, "_low"), term, profile_low_of));
        columns.push_back(estimate_column(term_heading(term, "_high"), term, profile_high_of));
    }
    for (const ModelTest test : all_model_tests) {
        columns.push_back(test_column(test_heading("p_", test, "_boot"), test, bootstrap_p_value_of));
    }
    return columns;
}

}  // namespace tarnek
