#include "fit_fixture.hpp"

#include <cmath>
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
    fit.start = FitStart{0.25, 3.5, "grid"};
    fit.model1 = ModelFit{true, 412, -10.5, 29.0, 35.666666666666664, 30.9, 4,
                          {{"A", 12.5}, {"B", 0.75}, {"K", 2.0}, {"sigma2", 0.0625}}};
    fit.model2 = ModelFit{true, 530, -8.25, 26.5, 41.5, 28.9, 5,
                          {{"A", 12.345678901}, {"B", 0.4567}, {"K", 3.21},
                           {"sigma2_12", 0.00123456789}, {"sigma2_13", 0.002}}};
    fit.model3 = ModelFit{false, 1200, -7.75, 27.5, nan, 30.4, 6,
                          {{"a", 1.5}, {"s", -0.02}, {"B", 0.45}, {"K", 3.2},
                           {"sigma2_12", 0.0011}, {"sigma2_13", 0.0021}}};
    const auto estimate = [](const char* term, double value, double se, double se_observed) {
        Estimate e;
        e.term = term;
        e.estimate = value;
        e.std_error = se;
        e.std_error_observed = se_observed;
        e.conf_low = e.conf_high = e.wald_low = e.wald_high = e.boot_low = e.boot_high = nan;
        return e;
    };
    fit.estimates = {estimate("A", 12.345678901, 0.123456789, 0.2), estimate("B", 0.4567, 0.01, 0.0125),
                     estimate("K", 3.21, 0.5, 0.625), estimate("P", 3.6993, 0.0812, nan)};
    fit.covariance = {0.015241578, 0.0001, -0.002, 0.0001, 0.0001, 0.003,
                      -0.002,      0.003,  0.25};
    fit.correlation = {1.0, 0.081, -0.0324, 0.081, 1.0, 0.6, -0.0324, 0.6, 1.0};
    fit.has_covariance = true;
    fit.variance12 = 0.00123456789;
    fit.variance13 = 0.002;
    fit.intercept = 1.5;
    fit.slope = -0.02;
    fit.tests = {{"equal_variances", 2.45131, 1, 0.117432},
                 {"constant_total", 1.0, 1, 0.3173105078629141}};
    for (TestResult& t : fit.tests) t.p_value_bootstrap = t.p_value_bootstrap_se = nan;
    fit.diagnostics = {{"12C", "runs", -0.5, 0.617},
                       {"12C", "shapiro_wilk", 0.912, 0.4512},
                       {"13C", "runs", 1.2, 0.23},
                       {"13C", "shapiro_wilk", 0.95, nan}};
    fit.residuals = {{1.0, 2.5, 12, 2.4, 0.1},
                     {2.0, 3.75, 12, 3.8, -0.05},
                     {1.0, 0.125, 13, 0.13, -0.005}};
    fit.warnings = {"model 3 did not converge, its \"line\" is doubtful"};
    return fit;
}

DataSetFit failed_fit() {
    DataSetFit fit;
    fit.name = "beta";
    fit.n12 = 2;
    fit.n13 = 0;
    fit.warnings = {"the 13C series is empty"};
    fit.error = "too few observations to fit model 1";
    return fit;
}

}  // namespace tarnek::testing
