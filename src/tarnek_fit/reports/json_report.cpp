#include "tarnek_fit/reports/json_report.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tarnek_fit/results/limit_reporting.hpp"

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

Json number(const std::optional<double>& x) { return x ? number(*x) : Json(nullptr); }

Json text(std::string_view name) { return std::string(name); }

Json limit_json(const std::optional<KLimit>& limit) { return limit ? text(name(*limit)) : Json(nullptr); }

template <class Parameters>
Json model_json(const std::optional<ModelFit<Parameters>>& model) {
    if (!model) return nullptr;
    Json parameters = Json::object();
    for (const NamedParameter& p : reported_parameters(*model)) parameters[std::string(p.name)] = number(p.value);
    return Json{{"converged", model->converged},      {"evaluations", model->evaluations},
                {"logLik", number(model->log_lik)},   {"AIC", number(model->aic)},
                {"AICc", number(model->aicc)},        {"BIC", number(model->bic)},
                {"n_params", model->n_params},        {"k_limit", limit_json(model->k_limit)},
                {"parameters", std::move(parameters)}};
}

// Rows and columns in the order A, B, K.
Json matrix_json(const std::optional<AbkMatrix>& values) {
    if (!values) return nullptr;
    Json rows = Json::array();
    for (std::size_t row = 0; row < 3; ++row) {
        Json cells = Json::array();
        for (std::size_t column = 0; column < 3; ++column) {
            cells.push_back(number((*values)[row * 3 + column]));
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

Json start_json(const std::optional<FitStart>& start) {
    if (!start) return nullptr;
    return Json{{"B", number(start->b)}, {"K", number(start->k)}, {"method", text(name(start->method))}};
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

// The pieces of a profile confidence set as [low, high] pairs, null for an
// open end; one pair when it is an interval.
Json pieces_json(const ProfileInterval& profile) {
    Json pieces = Json::array();
    if (profile.pieces.empty()) pieces.push_back(Json::array({number(profile.low), number(profile.high)}));
    for (const ProfilePiece& p : profile.pieces) pieces.push_back(Json::array({number(p.low), number(p.high)}));
    return pieces;
}

Json estimate_json(std::string_view term, const Estimate& e, bool bootstrap) {
    const std::optional<ProfileInterval>& profile = e.profile;
    const std::optional<ConfidenceInterval>& wald = e.wald;
    Json row{{"term", text(term)},
             {"estimate", number(e.estimate)},
             {"limit", limit_json(e.limit)},
             {"std_error", number(e.std_error)},
             {"std_error_observed", number(e.std_error_observed)},
             {"conf_low", profile ? number(profile->low) : Json(nullptr)},
             {"conf_high", profile ? number(profile->high) : Json(nullptr)},
             {"conf_pieces", profile ? pieces_json(*profile) : Json(nullptr)},
             {"conf_method", profile ? text(profile_method_name) : Json(nullptr)},
             {"wald_low", wald ? number(wald->low) : Json(nullptr)},
             {"wald_high", wald ? number(wald->high) : Json(nullptr)}};
    if (bootstrap) {
        row["boot_low"] = e.bootstrap ? number(e.bootstrap->low) : Json(nullptr);
        row["boot_high"] = e.bootstrap ? number(e.bootstrap->high) : Json(nullptr);
        const std::optional<CalibratedInterval>& calibrated = e.calibrated;
        row["calibrated_low"] = calibrated ? number(calibrated->interval.low) : Json(nullptr);
        row["calibrated_high"] = calibrated ? number(calibrated->interval.high) : Json(nullptr);
        row["calibrated_cutoff"] = calibrated ? number(calibrated->cutoff) : Json(nullptr);
    }
    return row;
}

Json test_json(const TestResult& t, bool bootstrap) {
    Json row{
        {"name", text(name(t.test))}, {"statistic", number(t.statistic)}, {"df", t.df}, {"p_value", number(t.p_value)}};
    if (bootstrap) {
        const std::optional<BootstrapRefits>& refits = t.bootstrap;
        const bool p = refits && refits->p_value;
        row["p_value_bootstrap"] = p ? number(refits->p_value->estimate) : Json(nullptr);
        row["p_value_bootstrap_se"] = p ? number(refits->p_value->std_error) : Json(nullptr);
        // Without the bootstrap no replicate was drawn, and none failed.
        row["bootstrap_replicates"] = refits ? refits->replicates : 0;
        row["bootstrap_failed"] = refits ? refits->failed : 0;
        const bool bartlett = refits && refits->bartlett;
        row["statistic_bartlett"] = bartlett ? number(refits->bartlett->statistic) : Json(nullptr);
        row["p_value_bartlett"] = bartlett ? number(refits->bartlett->p_value) : Json(nullptr);
    }
    return row;
}

Json data_set_json(const DataSetFit& fit, const FitOptions& options) {
    const bool bootstrap = options.bootstrap > 0;
    Json estimates = Json::array();
    if (fit.estimates) {
        for (const Term term : all_terms)
            estimates.push_back(estimate_json(name(term), fit.estimates->terms[term], bootstrap));
        if (const std::optional<Estimate>& slope = fit.estimates->initial_slope)
            estimates.push_back(estimate_json(initial_slope_name, *slope, bootstrap));
    }
    Json tests = Json::array();
    for (const TestResult& t : fit.tests) tests.push_back(test_json(t, bootstrap));
    Json diagnostics = Json::array();
    for (const Diagnostic& d : fit.diagnostics) {
        diagnostics.push_back(Json{{"series", text(name(d.series))},
                                   {"test", text(name(d.test))},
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

    // Model 2's residual variances, and model 3's line.
    Json variances =
        Json{{text(name(Series::c12)), fit.model2 ? number(fit.model2->parameters.sigma2_12) : Json(nullptr)},
             {text(name(Series::c13)), fit.model2 ? number(fit.model2->parameters.sigma2_13) : Json(nullptr)}};
    Json line = nullptr;
    if (fit.model3) {
        const Model3Parameters& p = fit.model3->parameters;
        line = Json{{"intercept", number(p.intercept)}, {"slope", number(p.slope)}};
    }

    return Json{{"name", fit.name},
                {"n12", fit.n12},
                {"n13", fit.n13},
                {"n_other", fit.n_other},
                {"units", Json{{"conc", fit.conc_unit.empty() ? Json(nullptr) : Json(fit.conc_unit)},
                               {"rate", fit.rate_unit.empty() ? Json(nullptr) : Json(fit.rate_unit)}}},
                {"start", start_json(fit.start)},
                {"models", Json{{"model1", model_json(fit.model1)},
                                {"model2", model_json(fit.model2)},
                                {"model3", model_json(fit.model3)}}},
                {"estimates", std::move(estimates)},
                {"covariance", fit.estimates ? matrix_json(fit.estimates->covariance) : Json(nullptr)},
                {"correlation", fit.estimates ? matrix_json(fit.estimates->correlation) : Json(nullptr)},
                {"variances", std::move(variances)},
                {"model3_line", std::move(line)},
                {"tests", std::move(tests)},
                {"diagnostics", std::move(diagnostics)},
                {"residuals", std::move(residuals)},
                {"warnings", std::move(warnings)},
                {"error", fit.error ? Json(*fit.error) : Json(nullptr)}};
}

}  // namespace

std::string format_json(const std::vector<DataSetFit>& fits, const FitOptions& options, std::string_view version) {
    Json data_sets = Json::array();
    for (const DataSetFit& fit : fits) data_sets.push_back(data_set_json(fit, options));
    const Json document{
        {"version", std::string(version)}, {"options", options_json(options)}, {"data_sets", std::move(data_sets)}};
    // Text read from the user's files may hold bytes that are not UTF-8; they
    // are replaced rather than thrown on, so one odd name cannot lose the
    // whole document.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace tarnek
