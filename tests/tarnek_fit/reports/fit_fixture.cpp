/*
 * Builds finished fits by hand, without running any fitting, so that report tests can compare
 * against fixed numbers. There are three situations: a full result, a data set that failed before
 * any model was fitted, and a result whose K ran to a limit, made by altering the full one.
 * Expected texts elsewhere repeat these values digit for digit, so a change here has to be carried
 * over to them. NaN marks a number that does not exist.
 */
#include "fit_fixture.hpp"

#include <limits>

namespace tarnek::testing {

namespace {
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
}

DataSetFit typical_fit() {
    DataSetFit fit;
    fit.name = "alpha";
    fit.n12 = 6;
    fit.n13 = 5;
    fit.n_other = 1;
    fit.start = FitStart{0.25, 3.5, StartMethod::grid};
    // Model 3 is the one marked as not converged, and its AICc is NaN, so a report meets both
    // cases beside two ordinary models.
    fit.model1 = Model1Fit{{true, 412, -10.5, 29.0, 35.666666666666664, 30.9, 4}, {12.5, 0.75, 2.0, 0.0625}};
    fit.model2 = Model2Fit{{true, 530, -8.25, 26.5, 41.5, 28.9, 5}, {12.345678901, 0.4567, 3.21, 0.00123456789, 0.002}};
    fit.model3 = Model3Fit{{false, 1200, -7.75, 27.5, nan, 30.4, 6}, {1.5, -0.02, 0.45, 3.2, 0.0011, 0.0021}};
    const auto estimate = [](double value, double se, double se_observed) {
        Estimate e;
        e.estimate = value;
        e.std_error = se;
        e.std_error_observed = se_observed;
        return e;
    };
    // The numbers agree with each other: P is 100 * 0.4567 / 12.345678901 = 3.6993, the covariance
    // diagonal holds the squared standard errors (0.5 squared is 0.25), and the correlation of B
    // and K is 0.003 / (0.01 * 0.5) = 0.6.
    fit.estimates = Model2Estimates{{estimate(12.345678901, 0.123456789, 0.2), estimate(0.4567, 0.01, 0.0125),
                                     estimate(3.21, 0.5, 0.625), estimate(3.6993, 0.0812, nan)},
                                    AbkMatrix{0.015241578, 0.0001, -0.002, 0.0001, 0.0001, 0.003, -0.002, 0.003, 0.25},
                                    AbkMatrix{1.0, 0.081, -0.0324, 0.081, 1.0, 0.6, -0.0324, 0.6, 1.0}};
    fit.tests = {{ModelTest::equal_variances, 2.45131, 1, 0.117432},
                 {ModelTest::constant_total, 1.0, 1, 0.3173105078629141}};
    fit.diagnostics = {{Series::c12, DiagnosticTest::runs, -0.5, 0.617},
                       {Series::c12, DiagnosticTest::shapiro_wilk, 0.912, 0.4512},
                       {Series::c13, DiagnosticTest::runs, 1.2, 0.23},
                       {Series::c13, DiagnosticTest::shapiro_wilk, 0.95, nan}};
    fit.residuals = {{1.0, 2.5, 12, 2.4, 0.1}, {2.0, 3.75, 12, 3.8, -0.05}, {1.0, 0.125, 13, 0.13, -0.005}};
    fit.warnings = {"model 3 did not converge, its \"line\" is doubtful"};
    return fit;
}

// The models, estimates and tests stay unset, so a report has only the name, the counts and the
// two texts to show.
DataSetFit failed_fit() {
    DataSetFit fit;
    fit.name = "beta";
    fit.n12 = 2;
    fit.n13 = 0;
    fit.warnings = {"the 13C series is empty"};
    fit.error = "too few observations to fit model 1";
    return fit;
}

DataSetFit fit_at_k_limit(KLimit limit) {
    DataSetFit fit = typical_fit();
    const bool infinity = limit == KLimit::infinity;
    // Generic because models 1 and 2 have different types; model 3 keeps its typical values.
    const auto at_limit = [&](auto& model) {
        model.k_limit = limit;
        model.parameters.k = nan;
        // As K grows, B c / (K + c) tends to (B / K) c, so only the initial slope B / K is left to
        // estimate. At K = 0 the curve still has its B.
        if (infinity) {
            model.parameters.b = nan;
            model.initial_slope = 0.125;
        }
    };
    at_limit(*fit.model1);
    at_limit(*fit.model2);
    Model2Estimates& estimates = *fit.estimates;
    for (const Term term : {Term::B, Term::K, Term::P}) {
        // K loses its value at either limit, B and P only at infinity; A keeps its estimate in
        // both.
        if (term != Term::K && !infinity) continue;
        Estimate& e = estimates.terms[term];
        e.estimate = e.std_error = e.std_error_observed = nan;
        e.limit = limit;
    }
    if (infinity) {
        Estimate& slope = estimates.initial_slope.emplace();
        slope.estimate = 0.125;
        slope.std_error = 0.004;
        slope.std_error_observed = 0.0045;
        slope.wald = ConfidenceInterval{0.117, 0.133};
    }
    // Both matrices have a row and column for K, which no longer has an estimate.
    estimates.covariance.reset();
    estimates.correlation.reset();
    fit.warnings = {infinity ? "K runs to infinity: B, K and 100B/A cannot be estimated"
                             : "K runs to 0: K cannot be estimated"};
    return fit;
}

}  // namespace tarnek::testing
