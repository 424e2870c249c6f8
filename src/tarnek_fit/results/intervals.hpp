#pragma once
// Confidence intervals of model 2's terms.

#include <optional>

#include "tarnek_fit/results/not_a_number.hpp"

namespace tarnek {

// An interval with both its bounds.
struct ConfidenceInterval {
    double low = not_a_number;
    double high = not_a_number;
};

// {theta : 2 (l_hat - l_p(theta)) <= q}. A bound is absent where the profile
// stays below the cut-off on that side as far as it was followed: the
// interval is open there.
struct ProfileInterval {
    std::optional<double> low = std::nullopt;
    std::optional<double> high = std::nullopt;
};

// The profile interval at a cut-off calibrated by the parametric bootstrap:
// the level-quantile of the replicates' profile deviances
// 2 (l_hat* - l_p*(theta_hat)) at the value that generated them.
struct CalibratedInterval {
    double cutoff = not_a_number;
    ProfileInterval interval;
};

}  // namespace tarnek
