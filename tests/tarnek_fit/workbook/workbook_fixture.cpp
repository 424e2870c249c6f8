#include "workbook_fixture.hpp"

#include <limits>

namespace tarnek::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

DataSetFit fitted_with_bootstrap() {
    DataSetFit fit;
    fit.name = "L\xC3\xA4gern, plot 1";
    fit.n12 = 6;
    fit.n13 = 5;
    fit.n_other = 1;
    fit.start = FitStart{0.25, 3.5, "grid"};
    fit.model1 = ModelFit{true,
                          412,
                          -10.5,
                          29.0,
                          35.666666666666664,
                          30.9,
                          4,
                          {{"A", 12.5}, {"B", 0.75}, {"K", 2.0}, {"sigma2", 0.0625}}};
    fit.model2 = ModelFit{true,
                          530,
                          -8.25,
                          26.5,
                          41.5,
                          28.9,
                          5,
                          {{"A", 12.345678901},
                           {"B", 0.4567},
                           {"K", 3.21},
                           {"sigma2_12", 0.00123456789},
                           {"sigma2_13", 0.002}}};
    fit.model3 = ModelFit{false,
                          1200,
                          -7.75,
                          27.5,
                          nan,
                          30.4,
                          6,
                          {{"a", 1.5},
                           {"s", -0.02},
                           {"B", 0.45},
                           {"K", 3.2},
                           {"sigma2_12", 0.0011},
                           {"sigma2_13", 0.0021}}};
    fit.estimates = {
        {.term = "A",
         .estimate = 12.345678901,
         .std_error = 0.123456789,
         .std_error_observed = 0.2,
         .conf_low = 12.1,
         .conf_high = 12.6,
         .conf_method = "profile",
         .wald_low = 12.103710,
         .wald_high = 12.587648,
         .boot_low = 12.05,
         .boot_high = 12.7},
        {.term = "B",
         .estimate = 0.4567,
         .std_error = 0.01,
         .std_error_observed = 0.0125,
         .conf_low = nan,
         .conf_high = 0.48,
         .conf_low_open = true,
         .conf_method = "profile",
         .wald_low = 0.4371,
         .wald_high = 0.4763,
         .boot_low = nan,
         .boot_high = nan},
        {.term = "K",
         .estimate = 3.21,
         .std_error = 0.5,
         .std_error_observed = 0.625,
         .conf_low = 2.4,
         .conf_high = 4.5,
         .conf_method = "profile",
         .wald_low = 2.23,
         .wald_high = 4.19,
         .boot_low = 2.5,
         .boot_high = 4.4},
        {.term = "P",
         .estimate = 3.6993,
         .std_error = 0.0812,
         .std_error_observed = nan,
         .conf_low = 3.5,
         .conf_high = 3.9,
         .conf_method = "profile",
         .wald_low = 3.54,
         .wald_high = 3.86,
         .boot_low = 3.52,
         .boot_high = 3.88},
    };
    fit.has_covariance = true;
    fit.covariance = {0.015241578, 0.0001, -0.002, 0.0001, 0.0001, 0.003, -0.002, 0.003, 0.25};
    fit.correlation = {1.0, 0.081, -0.0324, 0.081, 1.0, 0.6, -0.0324, 0.6, 1.0};
    fit.variance12 = 0.00123456789;
    fit.variance13 = 0.002;
    fit.intercept = 1.5;
    fit.slope = -0.02;
    fit.tests = {{"equal_variances", 2.45131, 1, 0.117432, 0.125, 0.0234, 200, 3},
                 {"constant_total", 1.0, 1, 0.3173105078629141, 0.5, 0.0354, 200, 0}};
    fit.residuals = {{1.0, 2.5, 12, 2.4, 0.10000000000000009},
                     {2.0, 3.75, 12, 3.8, -0.04999999999999982},
                     {1.0, 0.125, 13, 0.13, -0.005000000000000004}};
    fit.warnings = {"model 3 did not converge", "K at the grid's edge"};
    return fit;
}

DataSetFit failed_after_counts() {
    DataSetFit fit;
    fit.name = "beta";
    fit.n12 = 2;
    fit.n13 = 0;
    fit.warnings = {"the 13C series is empty"};
    fit.error = "too few observations to fit model 1";
    return fit;
}

DataSetFit fitted_without_model3() {
    DataSetFit fit;
    fit.name = "gamma <b> & \"c\"";
    fit.n12 = 3;
    fit.n13 = 3;
    fit.model1 = ModelFit{true, 100, 4.5, -1.0, nan, -1.5, 4, {}};
    fit.model2 = ModelFit{true, 120, 5.0, 0.0, nan, -0.5, 5, {}};
    fit.estimates = {
        {.term = "A",
         .estimate = 2.0,
         .std_error = 0.25,
         .std_error_observed = 0.3,
         .conf_low = nan,
         .conf_high = nan,
         .conf_method = "",
         .wald_low = 1.51,
         .wald_high = 2.49,
         .boot_low = nan,
         .boot_high = nan},
        {.term = "B",
         .estimate = 1e-300,
         .std_error = nan,
         .std_error_observed = nan,
         .conf_low = nan,
         .conf_high = nan,
         .conf_method = "",
         .wald_low = nan,
         .wald_high = nan,
         .boot_low = nan,
         .boot_high = nan},
    };
    fit.variance12 = 0.01;
    fit.variance13 = 0.04;
    fit.intercept = nan;
    fit.slope = nan;
    fit.tests = {{"equal_variances", inf, 1, 0.0, nan, nan, 0, 0}};
    fit.residuals = {{0.5, 1.25, 12, 1.2, 0.05}, {0.5, 0.25, 13, nan, nan}};
    return fit;
}

}  // namespace

std::vector<DataSetFit> workbook_batch() {
    return {fitted_with_bootstrap(), failed_after_counts(), fitted_without_model3()};
}

}  // namespace tarnek::testing
