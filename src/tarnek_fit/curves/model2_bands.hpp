#pragma once
// Model 2's fitted curves of the two series with their pointwise confidence
// bands: fitted -/+ z se, se by the delta method from the covariance of the
// curve's parameters, z the normal quantile of the level (as the Wald
// intervals use).

#include <array>
#include <optional>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fitted_curve.hpp"
#include "tarnek_fit/results/intervals.hpp"
#include "tarnek_fit/results/vocabulary.hpp"

namespace tarnek {

// Model 2's curves, and what their bands are formed from. The 12C series'
// rate is A - f(c), the 13C series' f(c): B c / (K + c) at a finite K, the
// plateau B as K -> 0, the line (B/K) c as K -> infinity.
struct Model2Curves {
    double a = not_a_number;
    LabelledCurve labelled;
    // The parameters' covariance, from the results: of (A, B, K) at a finite
    // K; at K -> 0 the (A, B) block of it (K's row and column not-a-number);
    // none at K -> infinity, where the results hold B/K's variance alone.
    std::optional<AbkMatrix> covariance = std::nullopt;
    double slope_variance = not_a_number;  // of B/K, at K -> infinity
    // Of (A, B/K), row-major, at K -> infinity, for the 12C line A - (B/K) c.
    std::optional<std::array<double, 4>> slope_covariance = std::nullopt;
    double z = not_a_number;  // of the level, 1.96 at 0.95
};

// From model 2's fit and estimates; none without model 2, or unless A and
// the curve's parameters (B and K, or the limit's B or B/K) are all finite.
// `level` in (0, 1); outside it every band is absent.
std::optional<Model2Curves> model2_curves(const DataSetFit& fit, double level);

// The series' fitted rate at `conc`.
double curve_rate(const Model2Curves& curves, Series series, double conc);

// The gradient of the series' fitted rate with respect to the parameters in
// the order of the covariance: (A, B, K) at a finite K, for 13C
// (0, g, -B g / (K + c)) with g = c / (K + c) and for 12C the negative plus
// (1, 0, 0); at K -> 0 (A, B): (0, u) and (1, -u) with u = 1 where c > 0 and
// 0 elsewhere (K's place 0); at K -> infinity (A, B/K): (0, c) and (1, -c).
std::array<double, 3> rate_gradient(const Model2Curves& curves, Series series, double conc);

// The delta method's standard error of the fitted rate at `conc`; none where
// the results hold no covariance it can be formed from (a singular
// information matrix).
std::optional<double> rate_std_error(const Model2Curves& curves, Series series, double conc);

// fitted -/+ z se at `conc`; none where there is no standard error.
std::optional<ConfidenceInterval> confidence_band(const Model2Curves& curves, Series series, double conc);

}  // namespace tarnek
