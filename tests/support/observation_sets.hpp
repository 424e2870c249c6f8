#pragma once
// Small observation sets for tests.

#include <cstddef>
#include <initializer_list>

#include "models/observation_set.hpp"

namespace tarnek::testing {

inline ObservationSet make_set(std::initializer_list<Observation> observations) {
    ObservationSet set;
    for (const Observation& o : observations) {
        set.obs[static_cast<std::size_t>(set.n_obs)] = o;
        set.n_obs = set.n_obs + 1;
    }
    return set;
}

// Three 12C and three 13C observations with a small residual in each series,
// fitted at B = 0.15, K = 0.05 in the worked examples.
inline ObservationSet worked_example() {
    return make_set({{0.05, 0.95, 12}, {0.20, 0.90, 12}, {0.50, 0.88, 12},
                     {0.05, 0.07, 13}, {0.20, 0.11, 13}, {0.50, 0.14, 13}});
}

}  // namespace tarnek::testing
