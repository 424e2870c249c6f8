#include "report_fixture.hpp"

namespace tarnek::testing {
namespace {

Estimate estimate(double value, double low, double high) {
    Estimate e;
    e.estimate = value;
    e.std_error = (high - low) / 4.0;
    e.std_error_observed = (high - low) / 3.9;
    e.profile = ProfileInterval{low, high, {}};
    e.wald = ConfidenceInterval{low * 0.99, high * 1.01};
    return e;
}

DataSetFit analysed(const char* name) {
    DataSetFit fit;
    fit.name = name;
    fit.n12 = 8;
    fit.n13 = 7;
    fit.start = FitStart{0.4, 0.5, StartMethod::grid};
    fit.model1 = Model1Fit{{true, 100, 10.0, -12.0, -9.0, -10.0, 4}, {1.0, 0.4, 0.5, 1e-4}};
    fit.model2 = Model2Fit{{true, 150, 12.0, -14.0, -10.0, -12.0, 5}, {1.0, 0.4, 0.5, 1e-4, 2e-4}};
    fit.estimates = Model2Estimates{{estimate(1.00219, 0.995185, 1.00918), estimate(0.4, 0.36, 0.44),
                                     estimate(0.5, 0.3, 0.8), estimate(40.0, 36.0, 44.0)}};
    fit.tests = {{ModelTest::equal_variances, 2.5, 1, 0.1138}, {ModelTest::constant_total, 0.8, 1, 0.3711}};
    fit.diagnostics = {{Series::c12, DiagnosticTest::runs, -0.5, 0.617},
                       {Series::c13, DiagnosticTest::shapiro_wilk, 0.95, 0.71}};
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
    alpha.tests[0].bootstrap = BootstrapRefits{200, 0, MonteCarloP{0.12, 0.01}};
    alpha.tests[1].bootstrap = BootstrapRefits{199, 1, MonteCarloP{0.385, 0.02}};
    alpha.estimates->terms[Term::K].calibrated = CalibratedInterval{4.8, ProfileInterval{0.27, std::nullopt, {}}};
    alpha.profiles = {{Term::A, {{0.99, 5.0}, {1.00219, 0.0}, {1.015, 5.0}}, 3.84},
                      {Term::K, {{0.2, 6.0}, {0.5, 0.0}, {0.9, 6.0}}, 3.84}};

    DataSetFit beta = analysed("beta & 'co'");
    for (Estimate& e : beta.estimates->terms) e.profile.reset();
    beta.warnings = {"the 13C series has <3 distinct concentrations"};

    DataSetFit gamma = analysed("gamma");
    gamma.estimates->terms[Term::K].profile->high.reset();
    gamma.estimates->terms[Term::P].profile = ProfileInterval{};

    DataSetFit delta;
    delta.name = "delta \"x\"";
    delta.n12 = 2;
    delta.error = "too few observations: <3>";
    return {alpha, beta, gamma, delta};
}

}  // namespace tarnek::testing
