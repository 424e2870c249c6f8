#include "tarnek_fit/curves/model2_bands.hpp"

#include <cmath>

#include "core/stats/chi_square.hpp"

namespace tarnek {
namespace {

bool finite_curve(double a, const LabelledCurve& labelled) {
    if (!std::isfinite(a)) return false;
    if (!labelled.limit) return std::isfinite(labelled.b) && std::isfinite(labelled.k);
    if (*labelled.limit == KLimit::zero) return std::isfinite(labelled.b);
    return std::isfinite(labelled.initial_slope);
}

// g' S g over the entries where g is not zero: at a limit of K the rows and
// columns of the terms at the limit are not-a-number, and their gradient is 0.
double quadratic_form(const std::array<double, 3>& g, const AbkMatrix& s) {
    double sum = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (g[i] == 0.0) continue;
        for (std::size_t j = 0; j < 3; ++j) {
            if (g[j] == 0.0) continue;
            sum += g[i] * s[i * 3 + j] * g[j];
        }
    }
    return sum;
}

}  // namespace

std::optional<Model2Curves> model2_curves(const DataSetFit& fit, double level) {
    if (fit.failed() || !fit.model2) return std::nullopt;
    Model2Curves curves;
    curves.a = fit.model2->parameters.a;
    curves.labelled = labelled_curve(*fit.model2);
    if (!finite_curve(curves.a, curves.labelled)) return std::nullopt;
    if (level > 0.0 && level < 1.0) curves.z = std::sqrt(chi_square_quantile(level, 1.0));
    if (!fit.estimates) return curves;
    if (curves.labelled.limit == KLimit::infinity) {
        const std::optional<Estimate>& slope = fit.estimates->initial_slope;
        if (slope) curves.slope_variance = slope->std_error * slope->std_error;
        curves.slope_covariance = fit.estimates->slope_covariance;
    } else {
        curves.covariance = fit.estimates->covariance;
    }
    return curves;
}

double curve_rate(const Model2Curves& curves, Series series, double conc) {
    const double f = labelled_rate(curves.labelled, conc);
    return series == Series::c12 ? curves.a - f : f;
}

std::array<double, 3> rate_gradient(const Model2Curves& curves, Series series, double conc) {
    std::array<double, 3> g{0.0, 0.0, 0.0};
    const LabelledCurve& l = curves.labelled;
    if (!l.limit) {
        const double shape = conc / (l.k + conc);
        g = {0.0, shape, -l.b * shape / (l.k + conc)};
    } else {
        g[1] = limit_shape(*l.limit, conc);
    }
    if (series == Series::c12) g = {1.0, -g[1], -g[2]};
    // No -0 in K's place, where it is not a parameter.
    if (g[2] == 0.0) g[2] = 0.0;
    return g;
}

std::optional<double> rate_std_error(const Model2Curves& curves, Series series, double conc) {
    if (!std::isfinite(conc)) return std::nullopt;
    const std::array<double, 3> g = rate_gradient(curves, series, conc);
    double variance = not_a_number;
    if (curves.labelled.limit == KLimit::infinity) {
        // (B/K) c needs B/K's variance alone; A - (B/K) c the covariance of
        // A and B/K, gradient (1, -c).
        if (series == Series::c13) {
            variance = g[1] * g[1] * curves.slope_variance;
        } else {
            if (!curves.slope_covariance) return std::nullopt;
            const std::array<double, 4>& c = *curves.slope_covariance;
            variance = c[0] + 2.0 * g[1] * c[1] + g[1] * g[1] * c[3];
        }
    } else {
        if (!curves.covariance) return std::nullopt;
        variance = quadratic_form(g, *curves.covariance);
    }
    // A covariance is positive definite: a variance below zero is rounding.
    if (!std::isfinite(variance)) return std::nullopt;
    return std::sqrt(std::fmax(variance, 0.0));
}

std::optional<ConfidenceInterval> confidence_band(const Model2Curves& curves, Series series, double conc) {
    const std::optional<double> se = rate_std_error(curves, series, conc);
    if (!se || !std::isfinite(curves.z)) return std::nullopt;
    const double fitted = curve_rate(curves, series, conc);
    const double half = curves.z * *se;
    if (!std::isfinite(fitted) || !std::isfinite(half)) return std::nullopt;
    return ConfidenceInterval{fitted - half, fitted + half};
}

}  // namespace tarnek
