#pragma once
// Model 2's standard errors of A, B, K and P = 100B/A, two ways.

#include <array>
#include <optional>
#include <span>

#include "core/models/observation.hpp"
#include "tarnek_fit/results/not_a_number.hpp"
#include "tarnek_fit/results/term.hpp"

namespace tarnek {

class FaultReporter;

struct Model2Errors {
    // The covariance of (A, B, K), row-major, from the information with the
    // residual variances held at their estimates; none when that could not
    // be inverted.
    std::optional<std::array<double, 9>> covariance;
    // Standard errors: held variances, then the full observed information
    // with the variances free. Not-a-number where the matrix could not be
    // inverted.
    PerTerm<double> std_error{not_a_number, not_a_number, not_a_number, not_a_number};
    PerTerm<double> std_error_observed{not_a_number, not_a_number, not_a_number, not_a_number};
};

Model2Errors model2_errors(std::span<const Observation> data, double a, double b, double k, double v12, double v13,
                           FaultReporter& faults);

}  // namespace tarnek
