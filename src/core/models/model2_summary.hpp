#pragma once
// The Model II values at the fitted (B, K) that the reports show beside the
// estimates: A, the residual sums and variances, and 100B/A.

#include <span>

#include "core/models/observation.hpp"

namespace tarnek {

class FaultReporter;

struct Model2Summary {
    double a = 0.0;
    double v12 = 0.0;
    double v13 = 0.0;
    double s12 = 0.0;
    double s13 = 0.0;
    int n12 = 0;
};

// A and the residual sums and variances at (b, k); divisions are unchecked.
// Every observation that is not 12C counts in the divisor of v13.
Model2Summary summarise_model2(std::span<const Observation> data, double b, double k);

// 100B/A and its delta-method standard error from var(A), cov(A, B), var(B).
struct Percentage {
    double value = 0.0;
    double standard_error = 0.0;
};
// `covariance` holds at least var(A), cov(A, B), var(B), packed. A negative
// variance of the ratio is a domain fault of the square root.
Percentage acetoclastic_percentage(double a, double b, std::span<const double> covariance, FaultReporter& faults);

}  // namespace tarnek
