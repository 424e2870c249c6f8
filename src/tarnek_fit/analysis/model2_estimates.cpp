#include "tarnek_fit/analysis/model2_estimates.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "tarnek_fit/analysis/abandoning_faults.hpp"
#include "tarnek_fit/analysis/standard_errors.hpp"

namespace tarnek {

void add_model2_estimates(const TwoSeries& s, const Model2Point& fit, DataSetFit& out) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    AbandoningFaultReporter faults;
    const Model2Errors errors = model2_errors(s.data, fit.a, fit.b, fit.k, fit.v12, fit.v13, faults);
    std::array<double, 4> se = errors.std_error;
    std::array<double, 4> se_observed = errors.std_error_observed;
    const double log_k = std::log(fit.k);
    if (log_k < std::log(s.min_conc) - log_k_edge_margin) {
        out.warnings.push_back(fmt::format(
            "K runs to 0 (the optimum lies far below the smallest concentration): K cannot be "
            "estimated; the plateau B = {:.6g} can",
            fit.b));
        se[2] = se_observed[2] = nan;
    } else if (log_k > std::log(s.max_conc) + log_k_edge_margin) {
        out.warnings.push_back(fmt::format(
            "K runs to infinity (the optimum lies far above the largest concentration): B, K and "
            "100B/A cannot be estimated; the initial slope B/K = {:.6g} can",
            fit.b / fit.k));
        se[1] = se[2] = se[3] = nan;
        se_observed[1] = se_observed[2] = se_observed[3] = nan;
    }
    if (!errors.held_valid)
        out.warnings.push_back("the information matrix is singular or not positive definite: no standard errors");

    const std::array<double, 4> values{fit.a, fit.b, fit.k, 100.0 * fit.b / fit.a};
    const std::array<const char*, 4> terms{"A", "B", "K", "P"};
    out.estimates.clear();
    for (std::size_t i = 0; i < 4; ++i) {
        Estimate e;
        e.term = terms[i];
        e.estimate = values[i];
        e.std_error = se[i];
        e.std_error_observed = se_observed[i];
        e.conf_low = e.conf_high = e.wald_low = e.wald_high = e.boot_low = e.boot_high = nan;
        out.estimates.push_back(e);
    }
    out.has_covariance = errors.held_valid;
    out.covariance = errors.covariance;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            out.correlation[i * 3 + j] = errors.covariance[i * 3 + j] /
                                         std::sqrt(errors.covariance[i * 3 + i] * errors.covariance[j * 3 + j]);
    out.variance12 = fit.v12;
    out.variance13 = fit.v13;
}

}  // namespace tarnek
