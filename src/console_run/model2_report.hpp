#pragma once

#include <span>

#include "models/observation_set.hpp"

namespace tarnek {

class RunTime;

// The Model II summary at the fitted (B, K): the residual variances of the two
// series, the acetoclastic percentage 100B/A and its standard error.
struct Model2Summary {
    double a = 0.0;
    double v12 = 0.0;
    double v13 = 0.0;
    double s12 = 0.0;
    double s13 = 0.0;
    int n12 = 0;
};

// A and the residual sums and variances at (b, k); divisions are unchecked.
Model2Summary summarise_model2(const ObservationSet& data, double b, double k);

// 100B/A and its delta-method standard error from var(A), cov(A, B), var(B).
struct Percentage {
    double value = 0.0;
    double standard_error = 0.0;
};
Percentage acetoclastic_percentage(RunTime& rt, double a, double b,
                                   std::span<const double> covariance);

// Writes "resids.dat", obtains the covariance of (A, B, K), reports the Model II
// results and the percentage on the screen and in the log, closes the log,
// pauses and stops the run.
[[noreturn]] void report_model2(RunTime& rt, const ObservationSet& data, double b, double k,
                                std::span<double> covariance);

}  // namespace tarnek
