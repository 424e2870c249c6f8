#pragma once
// Starting values found without the user: for K on a log-spaced grid, A and B
// follow by weighted linear least squares; the grid point with the best
// model-2 likelihood starts the search.

#include <optional>
#include <span>

#include "core/models/observation.hpp"

namespace tarnek {

struct GridStart {
    double b = 0.0;
    double k = 0.0;
    double log_lik = 0.0;  // model 2's, at (b, k)
};

inline constexpr int start_grid_points = 50;

// Empty when no positive concentration exists or no grid point gives a
// finite likelihood.
std::optional<GridStart> grid_start(std::span<const Observation> data);

}  // namespace tarnek
