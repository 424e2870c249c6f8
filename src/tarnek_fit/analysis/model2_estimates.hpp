#pragma once
// Model 2's estimates of A, B, K and P = 100B/A with their standard errors,
// the covariance and correlation of (A, B, K), and what cannot be estimated
// at an edge of the model or at a limit of K.

#include "tarnek_fit/analysis/two_series.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fitted_curve.hpp"

namespace tarnek {

struct Model2Point {
    double a = 0.0;
    LabelledCurve curve;  // B and K, or the limit's plateau or initial slope
    double v12 = 0.0;     // residual variances
    double v13 = 0.0;
};

// Sets out.estimates, with their covariance and correlation where they
// exist; adds the warnings of an edge, of a limit or of a singular
// information matrix. At K -> infinity the initial slope B/K is estimated
// too, with its Wald interval at `level` (the terms get theirs with their
// other intervals).
void add_model2_estimates(const TwoSeries& s, const Model2Point& fit, double level, DataSetFit& out);

}  // namespace tarnek
