#include "tarnek_fit/analysis/model2_estimates.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "tarnek_fit/analysis/abandoning_faults.hpp"
#include "tarnek_fit/analysis/standard_errors.hpp"

namespace tarnek {

void add_model2_estimates(const TwoSeries& s, const Model2Point& fit, DataSetFit& out) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    AbandoningFaultReporter faults;
    const Model2Errors errors = model2_errors(s.data, fit.a, fit.b, fit.k, fit.v12, fit.v13, faults);
    PerTerm<double> se = errors.std_error;
    PerTerm<double> se_observed = errors.std_error_observed;
    const double log_k = std::log(fit.k);
    if (log_k < std::log(s.min_conc) - log_k_edge_margin) {
        out.warnings.push_back(
            fmt::format("K runs to 0 (the optimum lies far below the smallest concentration): K cannot be "
                        "estimated; the plateau B = {:.6g} can",
                        fit.b));
        se[Term::K] = se_observed[Term::K] = nan;
    } else if (log_k > std::log(s.max_conc) + log_k_edge_margin) {
        out.warnings.push_back(
            fmt::format("K runs to infinity (the optimum lies far above the largest concentration): B, K and "
                        "100B/A cannot be estimated; the initial slope B/K = {:.6g} can",
                        fit.b / fit.k));
        for (const Term term : {Term::B, Term::K, Term::P}) se[term] = se_observed[term] = nan;
    }
    if (!errors.covariance)
        out.warnings.push_back("the information matrix is singular or not positive definite: no standard errors");

    const PerTerm<double> values{fit.a, fit.b, fit.k, 100.0 * fit.b / fit.a};
    Model2Estimates estimates;
    for (const Term term : all_terms) {
        Estimate& e = estimates.terms[term];
        e.estimate = values[term];
        e.std_error = se[term];
        e.std_error_observed = se_observed[term];
    }
    if (errors.covariance) {
        const AbkMatrix& covariance = *errors.covariance;
        AbkMatrix& correlation = estimates.correlation.emplace();
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j)
                correlation[i * 3 + j] =
                    covariance[i * 3 + j] / std::sqrt(covariance[i * 3 + i] * covariance[j * 3 + j]);
        estimates.covariance = covariance;
    }
    out.estimates = std::move(estimates);
}

}  // namespace tarnek
