#pragma once
// Model 2's standard errors of A, B, K and P = 100B/A, two ways.

#include <array>
#include <span>

#include "core/models/observation.hpp"

namespace tarnek {

class FaultReporter;

struct Model2Errors {
    // The covariance of (A, B, K), row-major, from the information with the
    // residual variances held at their estimates; valid when `held_valid`.
    std::array<double, 9> covariance{};
    bool held_valid = false;
    // Standard errors of A, B, K, P: held variances, then the full observed
    // information with the variances free. Not-a-number where the matrix
    // could not be inverted.
    std::array<double, 4> std_error{};
    std::array<double, 4> std_error_observed{};
};

Model2Errors model2_errors(std::span<const Observation> data, double a, double b, double k,
                           double v12, double v13, FaultReporter& faults);

}  // namespace tarnek
