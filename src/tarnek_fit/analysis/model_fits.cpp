/*
 * Carries a linked model from a global search over ln K to the parameters and criteria that are
 * reported. The search's best mode takes one of three routes: a limit of K is read from the limit
 * model, a mode without a finite likelihood is evaluated where it stands, and the rest are
 * polished by Newton steps. Each fit then reads A and the sums of squares from the search's point,
 * which must therefore be filled first, and takes B and K through `labelled_curve`.
 */
#include "tarnek_fit/analysis/model_fits.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tarnek_fit/analysis/profile_over_k.hpp"

namespace tarnek {

ModelSearch best_search(LinkedModel model, const TwoSeries& s, ProfileLikelihood& likelihood,
                        std::span<const SearchStart> starts) {
    const ProfileOverK profile(s.data);
    ModelChoice models{};
    models[static_cast<std::size_t>(model) - 1] = true;
    return best_search(model, s, likelihood, profile, scan_over_k(profile, models), starts);
}

ModelSearch best_search(LinkedModel model, const TwoSeries& s, ProfileLikelihood& likelihood,
                        const ProfileOverK& profile, const KScan& scan, std::span<const SearchStart> starts) {
    std::vector<double> also;
    // Only a start's K is used, since B is maximised at each K; a zero, negative or not-finite K
    // has no usable logarithm and is passed over.
    for (const SearchStart& start : starts)
        if (start.k > 0.0 && std::isfinite(start.k)) also.push_back(std::log(start.k));
    const GlobalKSearch global = global_k_search(model, profile, scan, also);

    ModelSearch best;
    const KMode& mode = global.best;
    if (mode.limit) {
        const LimitValue limit = profile.at_limit(model, *mode.limit);
        best.k = std::exp(mode.log_k);
        // At K -> infinity the limit model's B is the slope B / K, so it is multiplied by the
        // finite K stored beside it: a slope of 0.5 at K = 2000 gives 1000.
        best.b = *mode.limit == KLimit::zero ? limit.value.b : limit.value.b * best.k;
        best.log_lik = limit.point.log_lik;
        best.point = limit.point;
        best.converged = true;
        best.limit = mode.limit;
        best.limit_b = limit.value.b;
    } else if (!std::isfinite(mode.log_lik)) {
        // A series fitted exactly: the fit stays where it is, for the
        // analysis to say so.
        best.b = mode.b;
        best.k = std::exp(mode.log_k);
        best.point = likelihood.at(model, best.b, best.k);
        best.log_lik = best.point.log_lik;
    } else {
        // Newton steps in (B, K) give the last digits that the profile's
        // sums cannot.
        const double k = std::exp(mode.log_k);
        // B0 divides B in the scaled steps, so a zero or not-finite B gives way to 1; a negative B
        // keeps its sign here and so starts at +1.
        const double b_scale = std::fabs(mode.b) > 0.0 && std::isfinite(mode.b) ? mode.b : 1.0;
        // A maximum found below the scan's lower end widens the steps' range.
        const double log_k_low = std::min(s.log_k_low(), mode.log_k - k_scan_outer_spacing);
        best = polish_model(model, likelihood, SearchStart{mode.b, k, b_scale}, log_k_low, s.log_k_high());
        best.point = likelihood.at(model, best.b, best.k);
        best.log_lik = best.point.log_lik;
    }
    best.second_mode = global.second;
    best.evaluations += global.evaluations;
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
    // The correction's divisor must be positive: 4 parameters and 10 observations add 40 / 5 = 8,
    // while 5 observations or fewer give not-a-number.
    fit.aicc = n > k_params + 1.0 ? fit.aic + 2.0 * k_params * (k_params + 1.0) / (n - k_params - 1.0)
                                  : std::numeric_limits<double>::quiet_NaN();
    fit.bic = k_params * std::log(n) - 2.0 * fit.log_lik;
    return fit;
}

template <class Parameters>
ModelFit<Parameters> model_fit(const FitStatistics& statistics, const Parameters& parameters,
                               const LabelledCurve& curve) {
    ModelFit<Parameters> fit{statistics, parameters};
    fit.k_limit = curve.limit;
    fit.initial_slope = curve.initial_slope;
    return fit;
}

}  // namespace

LabelledCurve labelled_curve(const ModelSearch& search) {
    if (!search.limit) return {std::nullopt, search.b, search.k, not_a_number};
    if (*search.limit == KLimit::zero) return {search.limit, search.limit_b, not_a_number, not_a_number};
    return {search.limit, not_a_number, not_a_number, search.limit_b};
}

Model1Fit model1_fit(const TwoSeries& s, const ModelSearch& search) {
    const ProfilePoint& p = search.point;
    const double n = s.n12 + s.n13;
    const LabelledCurve curve = labelled_curve(search);
    // The shared variance is the maximum-likelihood one, divided by all observations with nothing
    // taken off for the parameters: sums 3 and 5 over 16 give 0.5.
    return model_fit(fit_statistics(LinkedModel::one_variance, s, p, search),
                     Model1Parameters{p.a, curve.b, curve.k, (p.s12 + p.s13) / n}, curve);
}

Model2Fit model2_fit(const TwoSeries& s, const ModelSearch& search) {
    const ProfilePoint& p = search.point;
    const LabelledCurve curve = labelled_curve(search);
    return model_fit(fit_statistics(LinkedModel::two_variances, s, p, search),
                     Model2Parameters{p.a, curve.b, curve.k, p.s12 / p.n12, p.s13 / p.n13}, curve);
}

Model3Fit model3_fit(const TwoSeries& s, const ModelSearch& search) {
    const ProfilePoint& p = search.point;
    const LabelledCurve curve = labelled_curve(search);
    return model_fit(fit_statistics(LinkedModel::linear_total, s, p, search),
                     Model3Parameters{p.a, p.slope, curve.b, curve.k, p.s12 / p.n12, p.s13 / p.n13}, curve);
}

double likelihood_ratio(double larger, double smaller) {
    const double t = 2.0 * (larger - smaller);
    const double rounding = 1.0E-9 * (1.0 + std::fabs(larger) + std::fabs(smaller));
    // For likelihoods near -100 the allowance is about 2E-7: t = -1E-8 becomes 0, but -0.001 is
    // returned as it is, a sign that the larger model's maximum was missed.
    return t < 0.0 && t > -rounding ? 0.0 : t;
}

}  // namespace tarnek
