#pragma once
// Small observation sets for tests.

#include <vector>

#include "core/models/observation.hpp"

namespace tarnek::testing {

// Three 12C and three 13C observations with a small residual in each series,
// fitted at B = 0.15, K = 0.05 in the worked examples.
inline std::vector<Observation> worked_example() {
    return {{0.05, 0.95, 12}, {0.20, 0.90, 12}, {0.50, 0.88, 12}, {0.05, 0.07, 13}, {0.20, 0.11, 13}, {0.50, 0.14, 13}};
}

}  // namespace tarnek::testing
