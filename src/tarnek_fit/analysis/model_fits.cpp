#include "tarnek_fit/analysis/model_fits.hpp"

#include <cmath>
#include <limits>

namespace tarnek {

ModelSearch best_search(LinkedModel model, const TwoSeries& s, ProfileLikelihood& likelihood,
                        std::span<const SearchStart> starts) {
    ModelSearch best;
    int evaluations = 0;
    bool first = true;
    for (const SearchStart& start : starts) {
        const ModelSearch found = search_model(model, likelihood, start, s.log_k_low(), s.log_k_high());
        evaluations += found.evaluations;
        if (first || found.log_lik > best.log_lik) best = found;
        first = false;
    }
    best.evaluations = evaluations;
    return best;
}

ModelFit model_fit(LinkedModel model, const TwoSeries& s, ProfileLikelihood& likelihood,
                   const ModelSearch& search) {
    const ProfilePoint p = likelihood.at(model, search.b, search.k);
    const double n = s.n12 + s.n13;
    const double v12 = p.s12 / p.n12;
    const double v13 = p.s13 / p.n13;
    ModelFit fit;
    fit.converged = search.converged;
    fit.evaluations = search.evaluations;
    fit.log_lik = p.log_lik;
    fit.n_params = parameter_count(model);
    const double k_params = fit.n_params;
    fit.aic = 2.0 * k_params - 2.0 * fit.log_lik;
    fit.aicc = n > k_params + 1.0 ? fit.aic + 2.0 * k_params * (k_params + 1.0) / (n - k_params - 1.0)
                                  : std::numeric_limits<double>::quiet_NaN();
    fit.bic = k_params * std::log(n) - 2.0 * fit.log_lik;
    switch (model) {
        case LinkedModel::one_variance:
            fit.parameters = {{"A", p.a}, {"B", search.b}, {"K", search.k}, {"sigma2", (p.s12 + p.s13) / n}};
            break;
        case LinkedModel::two_variances:
            fit.parameters = {{"A", p.a}, {"B", search.b}, {"K", search.k}, {"sigma2_12", v12}, {"sigma2_13", v13}};
            break;
        case LinkedModel::linear_total:
            fit.parameters = {{"a", p.a},      {"s", p.slope},     {"B", search.b},
                              {"K", search.k}, {"sigma2_12", v12}, {"sigma2_13", v13}};
            break;
    }
    return fit;
}

double parameter(const ModelFit& fit, const std::string& name) {
    for (const auto& [key, value] : fit.parameters)
        if (key == name) return value;
    return std::numeric_limits<double>::quiet_NaN();
}

double likelihood_ratio(double larger, double smaller) {
    const double t = 2.0 * (larger - smaller);
    const double rounding = 1.0E-9 * (1.0 + std::fabs(larger) + std::fabs(smaller));
    return t < 0.0 && t > -rounding ? 0.0 : t;
}

}  // namespace tarnek
