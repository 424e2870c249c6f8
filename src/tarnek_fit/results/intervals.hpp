#pragma once
// Confidence intervals of model 2's terms.

#include <optional>
#include <vector>

#include "tarnek_fit/results/not_a_number.hpp"

namespace tarnek {

// An interval with both its bounds.
struct ConfidenceInterval {
    double low = not_a_number;
    double high = not_a_number;
};

// One stretch of theta where the profile deviance stays within the cut-off;
// an absent end is open.
struct ProfilePiece {
    std::optional<double> low = std::nullopt;
    std::optional<double> high = std::nullopt;
};

// {theta : 2 (l_hat - l_p(theta)) <= q}. A bound is absent where the
// profile's limit on that side stays within the cut-off: the interval is
// open there. `low` and `high` are the outer bounds; `pieces` the stretches
// the set is made of, in increasing theta (one, from `low` to `high`, when
// it is an interval).
struct ProfileInterval {
    std::optional<double> low = std::nullopt;
    std::optional<double> high = std::nullopt;
    std::vector<ProfilePiece> pieces;
};

// The profile interval at a cut-off calibrated by the parametric bootstrap:
// the level-quantile of the replicates' profile deviances
// 2 (l_hat* - l_p*(theta_hat)) at the value that generated them.
struct CalibratedInterval {
    double cutoff = not_a_number;
    ProfileInterval interval;
};

}  // namespace tarnek
