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

SummaryColumn estimate_column(std::string heading, std::string term, double Estimate::*field) {
    return {std::move(heading),
            [term = std::move(term), field](const DataSetFit& fit) -> SummaryValue {
                const Estimate* e = fit.estimate(term);
                return e ? e->*field : missing;
            }};
}

SummaryColumn test_column(std::string heading, std::string name, double TestResult::*field) {
    return {std::move(heading),
            [name = std::move(name), field](const DataSetFit& fit) -> SummaryValue {
                const TestResult* t = fit.test(name);
                return t ? t->*field : missing;
            }};
}

using ModelOf = const std::optional<ModelFit> DataSetFit::*;

SummaryColumn model_column(std::string heading, ModelOf model, double ModelFit::*field) {
    return {std::move(heading), [model, field](const DataSetFit& fit) -> SummaryValue {
                const std::optional<ModelFit>& m = fit.*model;
                return m ? (*m).*field : missing;
            }};
}

// Model 2's variances: without model 2 they do not exist, whatever the
// fields happen to hold.
SummaryColumn variance_column(std::string heading, double DataSetFit::*field) {
    return {std::move(heading), [field](const DataSetFit& fit) -> SummaryValue {
                return fit.model2 ? fit.*field : missing;
            }};
}

}  // namespace

std::vector<SummaryColumn> summary_columns() {
    std::vector<SummaryColumn> columns{
        {"name", [](const DataSetFit& fit) -> SummaryValue { return fit.name; }},
        {"n12", [](const DataSetFit& fit) -> SummaryValue { return fit.n12; }},
        {"n13", [](const DataSetFit& fit) -> SummaryValue { return fit.n13; }},
        {"n_other", [](const DataSetFit& fit) -> SummaryValue { return fit.n_other; }},
    };
    for (const std::string term : {"A", "B", "K", "P"}) {
        columns.push_back(estimate_column(term, term, &Estimate::estimate));
        columns.push_back(estimate_column(term + "_se", term, &Estimate::std_error));
    }
    columns.push_back(variance_column("s2_12", &DataSetFit::variance12));
    columns.push_back(variance_column("s2_13", &DataSetFit::variance13));
    for (const std::string name : {"equal_variances", "constant_total"}) {
        columns.push_back(test_column("lr_" + name, name, &TestResult::statistic));
        columns.push_back(test_column("p_" + name, name, &TestResult::p_value));
    }
    const ModelOf models[] = {&DataSetFit::model1, &DataSetFit::model2, &DataSetFit::model3};
    for (int i = 0; i < 3; ++i) {
        columns.push_back(
            model_column("logLik" + std::to_string(i + 1), models[i], &ModelFit::log_lik));
    }
    for (int i = 0; i < 3; ++i) {
        columns.push_back(model_column("AICc" + std::to_string(i + 1), models[i], &ModelFit::aicc));
    }
    columns.push_back({"warnings", [](const DataSetFit& fit) -> SummaryValue {
                           return joined_warnings(fit.warnings);
                       }});
    columns.push_back({"error", [](const DataSetFit& fit) -> SummaryValue { return fit.error; }});
    // The intervals and the bootstrap came later: their columns follow, so
    // that the earlier ones keep their places.
    for (const std::string term : {"A", "B", "K", "P"}) {
        columns.push_back(estimate_column(term + "_low", term, &Estimate::conf_low));
        columns.push_back(estimate_column(term + "_high", term, &Estimate::conf_high));
    }
    for (const std::string name : {"equal_variances", "constant_total"}) {
        columns.push_back(test_column("p_" + name + "_boot", name, &TestResult::p_value_bootstrap));
    }
    return columns;
}

}  // namespace tarnek
