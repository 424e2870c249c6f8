#pragma once
// Model 2's estimates of A, B, K and P = 100B/A with their standard errors,
// the covariance and correlation of (A, B, K), and what cannot be estimated
// at an edge of the model.

#include "tarnek_fit/analysis/two_series.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

struct Model2Point {
    double a = 0.0;
    double b = 0.0;
    double k = 0.0;
    double v12 = 0.0;  // residual variances
    double v13 = 0.0;
};

// Sets out.estimates, with their covariance and correlation where they
// exist; adds the warnings of an edge or of a singular information matrix.
void add_model2_estimates(const TwoSeries& s, const Model2Point& fit, DataSetFit& out);

}  // namespace tarnek
