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

namespace {

FitStatistics fit_statistics(LinkedModel model, const TwoSeries& s, const ProfilePoint& p, const ModelSearch& search) {
    const double n = s.n12 + s.n13;
    FitStatistics fit;
    fit.converged = search.converged;
    fit.evaluations = search.evaluations;
    fit.log_lik = p.log_lik;
    fit.n_params = parameter_count(model);
    const double k_params = fit.n_params;
    fit.aic = 2.0 * k_params - 2.0 * fit.log_lik;
    fit.aicc = n > k_params + 1.0 ? fit.aic + 2.0 * k_params * (k_params + 1.0) / (n - k_params - 1.0)
                                  : std::numeric_limits<double>::quiet_NaN();
    fit.bic = k_params * std::log(n) - 2.0 * fit.log_lik;
    return fit;
}

}  // namespace

Model1Fit model1_fit(const TwoSeries& s, ProfileLikelihood& likelihood, const ModelSearch& search) {
    const ProfilePoint p = likelihood.at(LinkedModel::one_variance, search.b, search.k);
    const double n = s.n12 + s.n13;
    return {fit_statistics(LinkedModel::one_variance, s, p, search),
            Model1Parameters{p.a, search.b, search.k, (p.s12 + p.s13) / n}};
}

Model2Fit model2_fit(const TwoSeries& s, ProfileLikelihood& likelihood, const ModelSearch& search) {
    const ProfilePoint p = likelihood.at(LinkedModel::two_variances, search.b, search.k);
    return {fit_statistics(LinkedModel::two_variances, s, p, search),
            Model2Parameters{p.a, search.b, search.k, p.s12 / p.n12, p.s13 / p.n13}};
}

Model3Fit model3_fit(const TwoSeries& s, ProfileLikelihood& likelihood, const ModelSearch& search) {
    const ProfilePoint p = likelihood.at(LinkedModel::linear_total, search.b, search.k);
    return {fit_statistics(LinkedModel::linear_total, s, p, search),
            Model3Parameters{p.a, p.slope, search.b, search.k, p.s12 / p.n12, p.s13 / p.n13}};
}

double likelihood_ratio(double larger, double smaller) {
    const double t = 2.0 * (larger - smaller);
    const double rounding = 1.0E-9 * (1.0 + std::fabs(larger) + std::fabs(smaller));
    return t < 0.0 && t > -rounding ? 0.0 : t;
}

}  // namespace tarnek
