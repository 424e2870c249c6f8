#pragma once
// Model 2's standard errors at a limit of K, where it is a model of its own,
// linear in its two parameters (A, b): the 12C rate A - b u(c) and the 13C
// rate b u(c), with u(c) = 1 wherever c > 0 (0 elsewhere) and b the plateau
// B as K -> 0, or u(c) = c and b the initial slope B / K as K -> infinity.

#include <array>
#include <optional>
#include <span>

#include "core/models/observation.hpp"
#include "tarnek_fit/results/k_limit.hpp"
#include "tarnek_fit/results/not_a_number.hpp"

namespace tarnek {

class FaultReporter;

struct LimitErrors {
    double a = not_a_number;
    double b = not_a_number;
    double p = not_a_number;  // of 100 b / A, by the delta method: a share only as K -> 0
};

struct LimitModelErrors {
    // Of (A, b), row-major, from the information with the two residual
    // variances held at their estimates; none when it could not be inverted.
    std::optional<std::array<double, 4>> covariance;
    // From that information (as the model's standard errors are formed at a
    // finite K), and from the full observed information with the variances
    // free. Not-a-number where the matrix could not be inverted.
    LimitErrors held;
    LimitErrors observed;
};

// `v12`, `v13`: the residual variances at the limit model's fit (a, b).
LimitModelErrors limit_model_errors(std::span<const Observation> data, KLimit limit, double a, double b, double v12,
                                    double v13, FaultReporter& faults);

}  // namespace tarnek
