#pragma once
// The three linked models as functions of (B, K) alone: everything else (the
// total production and the residual variances) takes its maximum-likelihood
// value in closed form. The data hold only observations of the two series.

#include <array>
#include <span>

#include "models/observation.hpp"

namespace tarnek {

enum class LinkedModel {
    one_variance = 1,     // A - f and f, one residual variance
    two_variances = 2,    // A - f and f, a variance for each series
    linear_total = 3,     // a + s conc - f and f, a variance for each series
};

// The number of free parameters, the variances included.
int parameter_count(LinkedModel model);

struct ProfilePoint {
    double log_lik = 0.0;  // with all its terms
    double a = 0.0;        // A, or model 3's intercept
    double slope = 0.0;    // model 3's s; 0 otherwise
    double s12 = 0.0;      // residual sums of squares
    double s13 = 0.0;
    int n12 = 0;
    int n13 = 0;
};

// The profile log-likelihood at (b, k).
ProfilePoint profile_at(LinkedModel model, std::span<const Observation> data, double b, double k);

// The gradient of the profile log-likelihood with respect to (B, K) at (b, k).
// By the envelope theorem the closed-form parameters contribute nothing: the
// residuals are orthogonal to what they fit.
std::array<double, 2> profile_gradient(LinkedModel model, std::span<const Observation> data,
                                       double b, double k);

}  // namespace tarnek
