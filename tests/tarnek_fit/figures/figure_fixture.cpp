#include "figure_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnek::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double a = 1.0;
constexpr double b = 0.4;
constexpr double k = 0.5;
constexpr double cutoff = 3.841458820694124;

double f(double c) { return b * c / (k + c); }

// A profile shaped like ((theta - estimate) / se)^2; with `flat_above` it
// levels off below the cut-off on the right, so the upper bound is open.
ProfileCurve profile(const char* term, double estimate, double se, bool flat_above) {
    ProfileCurve curve{term, {}, cutoff};
    for (int i = -12; i <= 12; ++i) {
        const double theta = estimate + se * i / 4.0;
        double drop = std::pow((theta - estimate) / se, 2.0);
        if (flat_above && i > 0) drop = std::min(drop, 2.0);
        curve.points.emplace_back(theta, drop);
    }
    return curve;
}

Estimate estimate(const char* term, double value, double se, bool open_above) {
    Estimate e;
    e.term = term;
    e.estimate = value;
    e.std_error = se;
    e.std_error_observed = se * 1.1;
    e.conf_low = value - 1.96 * se;
    e.conf_high = open_above ? nan : value + 1.96 * se;
    e.conf_high_open = open_above;
    e.conf_method = "profile";
    e.wald_low = value - 1.96 * se;
    e.wald_high = value + 1.96 * se;
    e.boot_low = nan;
    e.boot_high = nan;
    return e;
}

}  // namespace

DataSetFit two_series_fit() {
    DataSetFit fit;
    fit.name = "gamma";
    fit.n12 = 5;
    fit.n13 = 5;
    fit.model2 = ModelFit{true, 200, 20.0, -30.0, -25.0, -28.0, 5,
                          {{"A", a}, {"B", b}, {"K", k}, {"sigma2_12", 1e-4}, {"sigma2_13", 1e-4}}};
    fit.model3 = ModelFit{true, 300, 21.0, -30.0, -22.0, -28.5, 6,
                          {{"a", 1.0}, {"s", 0.01}, {"B", b}, {"K", k}, {"sigma2_12", 1e-4}, {"sigma2_13", 1e-4}}};
    fit.intercept = 1.0;
    fit.slope = 0.01;
    fit.estimates = {estimate("A", a, 0.01, false), estimate("B", b, 0.02, false), estimate("K", k, 0.1, true),
                     estimate("P", 100.0 * b / a, 2.0, false)};
    const double noise[] = {0.01, -0.012, 0.008, -0.006, 0.011};
    const double concs[] = {0.25, 0.5, 1.0, 2.0, 4.0};
    for (const int type : {12, 13}) {
        for (int i = 0; i < 5; ++i) {
            const double c = concs[i];
            const double fitted = type == 12 ? a - f(c) : f(c);
            const double residual = type == 12 ? noise[i] : -noise[4 - i];
            fit.residuals.push_back({c, fitted + residual, type, fitted, residual});
        }
    }
    fit.profiles = {profile("A", a, 0.01, false), profile("B", b, 0.02, false), profile("K", k, 0.1, true),
                    profile("P", 100.0 * b / a, 2.0, false)};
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

}  // namespace tarnek::testing
