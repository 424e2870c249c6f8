/*
 * Turns a fitted point of model 2 into estimates, standard errors, covariance and correlation. A
 * fit that carries a limit of K goes through the two-parameter limit model, any other through the
 * full (A, B, K) errors. Either path appends its warnings to the results and returns a complete
 * set of estimates, which then replaces out.estimates, so other intervals have to be added
 * afterwards. Not-a-number marks a standard error that cannot be given.
 */
#include "tarnek_fit/analysis/model2_estimates.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "core/stats/chi_square.hpp"
#include "tarnek_fit/analysis/abandoning_faults.hpp"
#include "tarnek_fit/analysis/limit_standard_errors.hpp"
#include "tarnek_fit/analysis/standard_errors.hpp"

namespace tarnek {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr const char* singular_warning =
    "the information matrix is singular or not positive definite: no standard errors";

// Divides each covariance by the root of the product of its two variances: variances 4 and 9 with
// covariance 3 give 3 / 6 = 0.5. Not-a-number entries carry through, so a parameter without a
// variance has no correlation, even with itself.
AbkMatrix correlation_of(const AbkMatrix& covariance) {
    AbkMatrix correlation;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            correlation[i * 3 + j] = covariance[i * 3 + j] / std::sqrt(covariance[i * 3 + i] * covariance[j * 3 + j]);
    return correlation;
}

Model2Estimates finite_k_estimates(const TwoSeries& s, const Model2Point& fit, DataSetFit& out) {
    const double b = fit.curve.b, k = fit.curve.k;
    AbandoningFaultReporter faults;
    const Model2Errors errors = model2_errors(s.data, fit.a, b, k, fit.v12, fit.v13, faults);
    PerTerm<double> se = errors.std_error;
    PerTerm<double> se_observed = errors.std_error_observed;
    const double log_k = std::log(k);
    // Comparing logarithms tests the ratio of K to the data's concentrations, so their unit does
    // not matter. The estimates are kept at either edge; only standard errors are blanked, which
    // must happen before they are copied into the terms below.
    if (log_k < std::log(s.min_conc) - log_k_edge_margin) {
        out.warnings.push_back(
            fmt::format("K runs to 0 (the optimum lies far below the smallest concentration): K cannot be "
                        "estimated; the plateau B = {:.6g} can",
                        b));
        se[Term::K] = se_observed[Term::K] = nan;
    } else if (log_k > std::log(s.max_conc) + log_k_edge_margin) {
        out.warnings.push_back(
            fmt::format("K runs to infinity (the optimum lies far above the largest concentration): B, K and "
                        "100B/A cannot be estimated; the initial slope B/K = {:.6g} can",
                        b / k));
        // Far above the data the curve is nearly B/K times the concentration, which fixes the
        // ratio but neither B nor K alone, and P follows B. A keeps its standard errors.
        for (const Term term : {Term::B, Term::K, Term::P}) se[term] = se_observed[term] = nan;
    }
    if (!errors.covariance) out.warnings.push_back(singular_warning);

    const PerTerm<double> values{fit.a, b, k, 100.0 * b / fit.a};
    Model2Estimates estimates;
    for (const Term term : all_terms) {
        Estimate& e = estimates.terms[term];
        e.estimate = values[term];
        e.std_error = se[term];
        e.std_error_observed = se_observed[term];
    }
    if (errors.covariance) {
        estimates.correlation = correlation_of(*errors.covariance);
        estimates.covariance = errors.covariance;
    }
    return estimates;
}

// The chi-square quantile with one degree of freedom is the square of the two-sided normal one:
// level 0.95 gives about 3.84, so z is about 1.96. Without a finite standard error there is no
// interval.
std::optional<ConfidenceInterval> wald_interval(double estimate, double std_error, double level) {
    if (!std::isfinite(std_error)) return std::nullopt;
    const double z = std::sqrt(chi_square_quantile(level, 1.0));
    return ConfidenceInterval{estimate - z * std_error, estimate + z * std_error};
}

// The limit is a model of its own, in (A, b): b the plateau B (K -> 0) or
// the initial slope B/K (K -> infinity). What runs out with K has no
// estimate, only its limit.
Model2Estimates limit_estimates(const TwoSeries& s, const Model2Point& fit, double level, DataSetFit& out) {
    // The limit must be set, which add_model2_estimates checks before it chooses this path.
    const KLimit limit = *fit.curve.limit;
    const bool zero = limit == KLimit::zero;
    const double b = zero ? fit.curve.b : fit.curve.initial_slope;
    AbandoningFaultReporter faults;
    const LimitModelErrors errors = limit_model_errors(s.data, limit, fit.a, b, fit.v12, fit.v13, faults);
    out.warnings.push_back(zero ? "K runs to 0: the likelihood is highest as K \u2192 0 (below every positive "
                                  "concentration); K cannot be estimated, the plateau B can"
                                : "K runs to infinity: the likelihood is highest as K \u2192 \u221e (above every "
                                  "concentration); B, K and 100B/A cannot be estimated, the initial slope B/K can");
    if (!errors.covariance) out.warnings.push_back(singular_warning);

    Model2Estimates estimates;
    const auto set = [](Estimate& e, double value, double se, double se_observed) {
        e.estimate = value;
        e.std_error = se;
        e.std_error_observed = se_observed;
    };
    set(estimates.terms[Term::A], fit.a, errors.held.a, errors.observed.a);
    estimates.terms[Term::K].limit = limit;
    if (zero) {
        set(estimates.terms[Term::B], b, errors.held.b, errors.observed.b);
        set(estimates.terms[Term::P], 100.0 * b / fit.a, errors.held.p, errors.observed.p);
    } else {
        estimates.terms[Term::B].limit = estimates.terms[Term::P].limit = limit;
        Estimate& slope = estimates.initial_slope.emplace();
        set(slope, b, errors.held.b, errors.observed.b);
        slope.wald = wald_interval(slope.estimate, slope.std_error, level);
    }
    // At K -> infinity b is B/K, which has no row in the (A, B, K) matrix, so its covariance with
    // A is kept apart.
    if (errors.covariance && !zero) estimates.slope_covariance = *errors.covariance;
    if (errors.covariance) {
        // The (A, b) block where b is B; K's row and column, and at
        // K -> infinity B's, have none.
        const std::array<double, 4>& c = *errors.covariance;
        // Starting from not-a-number leaves every entry without an estimate marked. The row-major
        // 2 by 2 block lands at 0, 1, 3 and 4 of the 3 by 3 matrix; at K -> infinity only A's
        // variance is carried over.
        AbkMatrix& covariance = estimates.covariance.emplace();
        covariance.fill(nan);
        covariance[0] = c[0];
        if (zero) {
            covariance[1] = c[1];
            covariance[3] = c[2];
            covariance[4] = c[3];
        }
        estimates.correlation = correlation_of(covariance);
    }
    return estimates;
}

}  // namespace

void add_model2_estimates(const TwoSeries& s, const Model2Point& fit, double level, DataSetFit& out) {
    out.estimates = fit.curve.limit ? limit_estimates(s, fit, level, out) : finite_k_estimates(s, fit, out);
}

}  // namespace tarnek
