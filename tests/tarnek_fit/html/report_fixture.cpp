#include "report_fixture.hpp"

#include <limits>

namespace tarnek::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

Estimate estimate(const char* term, double value, double low, double high) {
    Estimate e;
    e.term = term;
    e.estimate = value;
    e.std_error = (high - low) / 4.0;
    e.std_error_observed = (high - low) / 3.9;
    e.conf_low = low;
    e.conf_high = high;
    e.conf_method = "profile";
    e.wald_low = low * 0.99;
    e.wald_high = high * 1.01;
    e.boot_low = nan;
    e.boot_high = nan;
    return e;
}

DataSetFit analysed(const char* name) {
    DataSetFit fit;
    fit.name = name;
    fit.n12 = 8;
    fit.n13 = 7;
    fit.start = FitStart{0.4, 0.5, "grid"};
    fit.model1 = ModelFit{true, 100, 10.0, -12.0, -9.0, -10.0, 4, {{"A", 1.0}, {"B", 0.4}, {"K", 0.5}, {"sigma2", 1e-4}}};
    fit.model2 = ModelFit{true, 150, 12.0, -14.0, -10.0, -12.0, 5,
                          {{"A", 1.0}, {"B", 0.4}, {"K", 0.5}, {"sigma2_12", 1e-4}, {"sigma2_13", 2e-4}}};
    fit.estimates = {estimate("A", 1.00219, 0.995185, 1.00918), estimate("B", 0.4, 0.36, 0.44),
                     estimate("K", 0.5, 0.3, 0.8), estimate("P", 40.0, 36.0, 44.0)};
    fit.variance12 = 1e-4;
    fit.variance13 = 2e-4;
    fit.intercept = nan;
    fit.slope = nan;
    fit.tests = {{"equal_variances", 2.5, 1, 0.1138, nan, nan, 0, 0},
                 {"constant_total", 0.8, 1, 0.3711, nan, nan, 0, 0}};
    fit.diagnostics = {{"12C", "runs", -0.5, 0.617}, {"13C", "shapiro_wilk", 0.95, 0.71}};
    for (int i = 0; i < 4; ++i) {
        const double c = 0.25 * (i + 1);
        const double f = 0.4 * c / (0.5 + c);
        fit.residuals.push_back({c, 1.0 - f + 0.01, 12, 1.0 - f, 0.01});
        fit.residuals.push_back({c, f - 0.005, 13, f, -0.005});
    }
    return fit;
}

}  // namespace

std::vector<DataSetFit> report_batch() {
    DataSetFit alpha = analysed("alpha <1>");
    alpha.tests[0].p_value_bootstrap = 0.12;
    alpha.tests[0].p_value_bootstrap_se = 0.01;
    alpha.tests[0].bootstrap_replicates = 200;
    alpha.tests[1].p_value_bootstrap = 0.385;
    alpha.tests[1].p_value_bootstrap_se = 0.02;
    alpha.tests[1].bootstrap_replicates = 199;
    alpha.tests[1].bootstrap_failed = 1;
    alpha.profiles = {{"A", {{0.99, 5.0}, {1.00219, 0.0}, {1.015, 5.0}}, 3.84},
                      {"K", {{0.2, 6.0}, {0.5, 0.0}, {0.9, 6.0}}, 3.84}};

    DataSetFit beta = analysed("beta & 'co'");
    for (Estimate& e : beta.estimates) e.conf_method.clear();
    beta.warnings = {"the 13C series has <3 distinct concentrations"};

    DataSetFit gamma = analysed("gamma");
    gamma.estimates[2].conf_high = nan;
    gamma.estimates[2].conf_high_open = true;
    gamma.estimates[3].conf_low = nan;
    gamma.estimates[3].conf_low_open = true;
    gamma.estimates[3].conf_high = nan;
    gamma.estimates[3].conf_high_open = true;

    DataSetFit delta;
    delta.name = "delta \"x\"";
    delta.n12 = 2;
    delta.error = "too few observations: <3>";
    return {alpha, beta, gamma, delta};
}

}  // namespace tarnek::testing
