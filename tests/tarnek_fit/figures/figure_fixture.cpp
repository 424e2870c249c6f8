/*
 * Builds one data set's fit by hand, with estimates, covariance, residuals and profiles that agree
 * with each other. two_series_fit is the base, and the other two builders copy and alter it, so a
 * change there reaches all the tests that use any of them. The order of its residuals matters,
 * because tests pick observations by index.
 */
#include "figure_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tarnek::testing {
namespace {

constexpr double a = 1.0;
constexpr double b = 0.4;
constexpr double k = 0.5;
constexpr double cutoff = 3.841458820694124;

double f(double c) { return b * c / (k + c); }

// A profile shaped like ((theta - estimate) / se)^2; with `flat_above` it
// levels off below the cut-off on the right, so the upper bound is open.
ProfileCurve profile(Term term, double estimate, double se, bool flat_above) {
    // Quarter steps give 25 points from 3 standard errors below the estimate to 3 above. At 1.75
    // the drop is 3.06 and at 2 it is 4, so the curve crosses the cut-off between them.
    ProfileCurve curve{term, {}, cutoff};
    for (int i = -12; i <= 12; ++i) {
        const double theta = estimate + se * i / 4.0;
        double drop = std::pow((theta - estimate) / se, 2.0);
        if (flat_above && i > 0) drop = std::min(drop, 2.0);
        curve.points.emplace_back(theta, drop);
    }
    return curve;
}

Estimate estimate(double value, double se, bool open_above) {
    Estimate e;
    e.estimate = value;
    e.std_error = se;
    e.std_error_observed = se * 1.1;
    // Only the profile interval can be open above; the Wald interval below keeps both bounds. For
    // K they are 0.5 -/+ 0.196, or 0.304 and 0.696.
    e.profile = ProfileInterval{value - 1.96 * se, open_above ? std::nullopt : std::optional(value + 1.96 * se), {}};
    e.wald = ConfidenceInterval{value - 1.96 * se, value + 1.96 * se};
    return e;
}

}  // namespace

DataSetFit two_series_fit() {
    DataSetFit fit;
    fit.name = "gamma";
    fit.n12 = 5;
    fit.n13 = 5;
    fit.model2 = Model2Fit{{true, 200, 20.0, -30.0, -25.0, -28.0, 5}, {a, b, k, 1e-4, 1e-4}};
    fit.model3 = Model3Fit{{true, 300, 21.0, -30.0, -22.0, -28.5, 6}, {1.0, 0.01, b, k, 1e-4, 1e-4}};
    fit.estimates = Model2Estimates{{estimate(a, 0.01, false), estimate(b, 0.02, false), estimate(k, 0.1, true),
                                     estimate(100.0 * b / a, 2.0, false)}};
    // Row by row in the order A, B, K, and symmetric. Each covariance is the correlation times
    // both standard errors: for B and K, 0.8 * 0.02 * 0.1 = 1.6e-3.
    fit.estimates->covariance = AbkMatrix{1e-4, 1e-4, 3e-4, 1e-4, 4e-4, 1.6e-3, 3e-4, 1.6e-3, 1e-2};
    const double noise[] = {0.01, -0.012, 0.008, -0.006, 0.011};
    const double concs[] = {0.25, 0.5, 1.0, 2.0, 4.0};
    for (const int type : {12, 13}) {
        for (int i = 0; i < 5; ++i) {
            const double c = concs[i];
            const double fitted = type == 12 ? a - f(c) : f(c);
            // The 13C series takes the same noise backwards with its sign turned, so at c = 0.25
            // the residuals are 0.01 and -0.011. Both series thus have the same largest size,
            // 0.012.
            const double residual = type == 12 ? noise[i] : -noise[4 - i];
            fit.residuals.push_back({c, fitted + residual, type, fitted, residual});
        }
    }
    fit.profiles = {profile(Term::A, a, 0.01, false), profile(Term::B, b, 0.02, false), profile(Term::K, k, 0.1, true),
                    profile(Term::P, 100.0 * b / a, 2.0, false)};
    return fit;
}

DataSetFit fit_with_zero_concentrations() {
    DataSetFit fit = two_series_fit();
    fit.n12 = 6;
    fit.n13 = 6;
    fit.residuals.push_back({0.0, 1.0, 12, a, 0.0});
    fit.residuals.push_back({0.0, 0.0, 13, 0.0, 0.0});
    return fit;
}

DataSetFit fit_at_k_limit(KLimit limit) {
    DataSetFit fit = two_series_fit();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const bool zero = limit == KLimit::zero;
    fit.model2->k_limit = limit;
    fit.model2->parameters.k = nan;
    AbkMatrix& covariance = *fit.estimates->covariance;
    // Blanks the row and the column of K, indices 2, 5, 8 and 6, 7, 8, so the matrix stays
    // symmetric.
    for (std::size_t i = 0; i < 3; ++i) covariance[i * 3 + 2] = covariance[2 * 3 + i] = nan;
    fit.estimates->terms[Term::K] = Estimate{};
    fit.estimates->terms[Term::K].limit = limit;
    if (!zero) {
        fit.model2->parameters.b = nan;
        fit.model2->initial_slope = 0.1;
        // Blanks what is left of B, so only index 0, the variance of A, remains a number.
        covariance[1] = covariance[3] = covariance[4] = nan;
        for (const Term term : {Term::B, Term::P}) {
            fit.estimates->terms[term] = Estimate{};
            fit.estimates->terms[term].limit = limit;
        }
        fit.estimates->initial_slope = estimate(0.1, 0.005, false);
    }
    fit.profiles.clear();
    // The residual is kept and the rate follows from the new curve: as K -> infinity, 12C at c = 4
    // has 1 - 0.4 = 0.6 fitted and 0.6 + 0.011 = 0.611 observed.
    for (Residual& r : fit.residuals) {
        const double f = zero ? b : 0.1 * r.conc;
        r.fitted = r.type == 12 ? a - f : f;
        r.rate = r.fitted + r.residual;
    }
    return fit;
}

}  // namespace tarnek::testing
