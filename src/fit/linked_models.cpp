/*
 * Computes the log-likelihood of a linked model at a given (B, K), and its gradient there.
 * profile_at passes the data to the fit for the model's total, then turns the two residual sums of
 * squares into a log-likelihood, pooled or per series. profile_gradient calls profile_at first and
 * rebuilds the residuals from the a and slope it returns, so value and gradient belong to the same
 * fit.
 */
#include "fit/linked_models.hpp"

#include <cmath>
#include <numbers>

#include "models/series_fits.hpp"

namespace tarnek {

namespace {

// -(N/2) (ln(2 pi S/N) + 1): a normal series at its maximum-likelihood variance.
double series_log_lik(double n, double sum_squares) {
    // A zero sum of squares gives +infinity and an empty series NaN. search_model and grid_start
    // both test for a finite value before they use it.
    return -(n / 2.0) * (std::log(2.0 * std::numbers::pi * sum_squares / n) + 1.0);
}

}  // namespace

int parameter_count(LinkedModel model) {
    switch (model) {
        case LinkedModel::one_variance: return 4;
        case LinkedModel::two_variances: return 5;
        case LinkedModel::linear_total: return 6;
    }
    return 0;
}

ProfilePoint profile_at(LinkedModel model, std::span<const Observation> data, double b, double k) {
    ProfilePoint p;
    if (model == LinkedModel::linear_total) {
        const LinearTotalFit fit = fit_linear_total(data, b, k);
        p.a = fit.intercept;
        p.slope = fit.slope;
        p.s12 = fit.s12;
        p.s13 = fit.s13;
        p.n12 = fit.n12;
    } else {
        const ConstantTotalFit fit = fit_constant_total(data, b, k);
        p.a = fit.a_hat;
        p.s12 = fit.s12;
        p.s13 = fit.s13;
        p.n12 = fit.n12;
    }
    p.n13 = static_cast<int>(data.size()) - p.n12;
    const double n12 = p.n12;
    const double n13 = p.n13;
    if (model == LinkedModel::one_variance) {
        p.log_lik = series_log_lik(n12 + n13, p.s12 + p.s13);
    } else {
        p.log_lik = series_log_lik(n12, p.s12) + series_log_lik(n13, p.s13);
    }
    return p;
}

std::array<double, 2> profile_gradient(LinkedModel model, std::span<const Observation> data,
                                       double b, double k) {
    const ProfilePoint p = profile_at(model, data, b, k);
    // d S12 / d theta = 2 sum e df/dtheta (the 12C mean is total - f);
    // d S13 / d theta = -2 sum e df/dtheta.
    double d12_b = 0.0, d12_k = 0.0, d13_b = 0.0, d13_k = 0.0;
    // With f = b c / (k + c), b = 10 and k = c = 5 give f = 5, df/db = 0.5 and df/dk = -0.5.
    for (const Observation& o : data) {
        const double denom = k + o.conc;
        const double df_db = o.conc / denom;
        const double f = b * df_db;
        const double df_dk = -f / denom;
        if (o.carbon_type == carbon12) {
            // The slope stays 0 for models 1 and 2, so this one residual serves all three models.
            const double e = o.rate - (p.a + p.slope * o.conc) + f;
            d12_b += e * df_db;
            d12_k += e * df_dk;
        } else {
            const double e = o.rate - f;
            d13_b -= e * df_db;
            d13_k -= e * df_dk;
        }
    }
    // l = -(N12/2) ln S12 - (N13/2) ln S13 + const, or -(n/2) ln(S12 + S13).
    if (model == LinkedModel::one_variance) {
        // The sums above leave out the factor 2 of dS/dtheta, which cancels the 1/2 in N/2; the
        // weight is therefore -N/S.
        const double w = -static_cast<double>(p.n12 + p.n13) / (p.s12 + p.s13);
        return {w * (d12_b + d13_b), w * (d12_k + d13_k)};
    }
    const double w12 = -static_cast<double>(p.n12) / p.s12;
    const double w13 = -static_cast<double>(p.n13) / p.s13;
    return {w12 * d12_b + w13 * d13_b, w12 * d12_k + w13 * d13_k};
}

}  // namespace tarnek
