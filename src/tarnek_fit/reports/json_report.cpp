#include "tarnek_fit/reports/json_report.hpp"

#include <cmath>
#include <cstddef>

#include <nlohmann/json.hpp>

namespace tarnek {
namespace {

using Json = nlohmann::ordered_json;

// JSON has no not-a-number or infinity. The library would write them as null
// when dumping anyway; doing it here keeps the rule in the document itself,
// where a reader of this code can see it.
Json number(double x) {
    if (!std::isfinite(x)) return nullptr;
    return x;
}

Json model_json(const std::optional<ModelFit>& model) {
    if (!model) return nullptr;
    Json parameters = Json::object();
    for (const auto& [name, value] : model->parameters) parameters[name] = number(value);
    return Json{{"converged", model->converged},   {"evaluations", model->evaluations},
                {"logLik", number(model->log_lik)}, {"AIC", number(model->aic)},
                {"AICc", number(model->aicc)},      {"BIC", number(model->bic)},
                {"n_params", model->n_params},      {"parameters", std::move(parameters)}};
}

// Rows and columns in the order A, B, K.
Json matrix_json(const std::array<double, 9>& values) {
    Json rows = Json::array();
    for (std::size_t row = 0; row < 3; ++row) {
        Json cells = Json::array();
        for (std::size_t column = 0; column < 3; ++column) {
            cells.push_back(number(values[row * 3 + column]));
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

Json start_json(const std::optional<FitStart>& start) {
    if (!start) return nullptr;
    return Json{{"B", number(start->b)}, {"K", number(start->k)}, {"method", start->method}};
}

Json options_json(const FitOptions& options) {
    Json start = nullptr;
    if (options.start) start = Json{{"B", number(options.start->b)}, {"K", number(options.start->k)}};
    return Json{{"start", std::move(start)},
                {"level", number(options.level)},
                {"intervals", options.intervals},
                {"bootstrap", options.bootstrap},
                {"seed", options.seed}};
}

Json data_set_json(const DataSetFit& fit, const FitOptions& options) {
    const bool bootstrap = options.bootstrap > 0;
    Json estimates = Json::array();
    for (const Estimate& e : fit.estimates) {
        Json row{{"term", e.term},
                 {"estimate", number(e.estimate)},
                 {"std_error", number(e.std_error)},
                 {"std_error_observed", number(e.std_error_observed)},
                 {"conf_low", number(e.conf_low)},
                 {"conf_high", number(e.conf_high)},
                 {"conf_method", e.conf_method.empty() ? Json(nullptr) : Json(e.conf_method)},
                 {"wald_low", number(e.wald_low)},
                 {"wald_high", number(e.wald_high)}};
        if (bootstrap) {
            row["boot_low"] = number(e.boot_low);
            row["boot_high"] = number(e.boot_high);
        }
        estimates.push_back(std::move(row));
    }
    Json tests = Json::array();
    for (const TestResult& t : fit.tests) {
        Json row{{"name", t.name}, {"statistic", number(t.statistic)}, {"df", t.df}, {"p_value", number(t.p_value)}};
        if (bootstrap) {
            row["p_value_bootstrap"] = number(t.p_value_bootstrap);
            row["p_value_bootstrap_se"] = number(t.p_value_bootstrap_se);
            row["bootstrap_replicates"] = t.bootstrap_replicates;
            row["bootstrap_failed"] = t.bootstrap_failed;
        }
        tests.push_back(std::move(row));
    }
    Json diagnostics = Json::array();
    for (const Diagnostic& d : fit.diagnostics) {
        diagnostics.push_back(Json{{"series", d.series},
                                   {"test", d.test},
                                   {"statistic", number(d.statistic)},
                                   {"p_value", number(d.p_value)}});
    }
    Json residuals = Json::array();
    for (const Residual& r : fit.residuals) {
        residuals.push_back(Json{{"conc", number(r.conc)},
                                 {"rate", number(r.rate)},
                                 {"type", r.type},
                                 {"fitted", number(r.fitted)},
                                 {"residual", number(r.residual)}});
    }
    Json warnings = Json::array();
    for (const std::string& w : fit.warnings) warnings.push_back(w);

    // The variances belong to model 2 and the line to model 3: without the
    // model they do not exist, whatever the fields happen to hold.
    Json variances = Json{{"12C", fit.model2 ? number(fit.variance12) : Json(nullptr)},
                          {"13C", fit.model2 ? number(fit.variance13) : Json(nullptr)}};
    Json line = nullptr;
    if (fit.model3) line = Json{{"intercept", number(fit.intercept)}, {"slope", number(fit.slope)}};

    return Json{{"name", fit.name},
                {"n12", fit.n12},
                {"n13", fit.n13},
                {"n_other", fit.n_other},
                {"start", start_json(fit.start)},
                {"models",
                 Json{{"model1", model_json(fit.model1)},
                      {"model2", model_json(fit.model2)},
                      {"model3", model_json(fit.model3)}}},
                {"estimates", std::move(estimates)},
                {"covariance", fit.has_covariance ? matrix_json(fit.covariance) : Json(nullptr)},
                {"correlation", fit.has_covariance ? matrix_json(fit.correlation) : Json(nullptr)},
                {"variances", std::move(variances)},
                {"model3_line", std::move(line)},
                {"tests", std::move(tests)},
                {"diagnostics", std::move(diagnostics)},
                {"residuals", std::move(residuals)},
                {"warnings", std::move(warnings)},
                {"error", fit.failed() ? Json(fit.error) : Json(nullptr)}};
}

}  // namespace

std::string format_json(const std::vector<DataSetFit>& fits, const FitOptions& options,
                        std::string_view version) {
    Json data_sets = Json::array();
    for (const DataSetFit& fit : fits) data_sets.push_back(data_set_json(fit, options));
    const Json document{{"version", std::string(version)},
                        {"options", options_json(options)},
                        {"data_sets", std::move(data_sets)}};
    // Text read from the user's files may hold bytes that are not UTF-8; they
    // are replaced rather than thrown on, so one odd name cannot lose the
    // whole document.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace tarnek
