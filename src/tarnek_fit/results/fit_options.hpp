#pragma once
// What the user chooses that changes the results of an analysis.

#include <cstdint>
#include <optional>

namespace tarnek {

struct UserStart {
    double b = 0.0;
    double k = 0.0;
};

struct FitOptions {
    // Starts the search of every model here instead of at the best point of
    // the grid of K values.
    std::optional<UserStart> start;
    // Confidence level of the intervals, in (0, 1).
    double level = 0.95;
    // Profile-likelihood intervals for A, B, K and P (off: Wald intervals only).
    bool intervals = true;
    // With the intervals, the profile curves a figure draws.
    bool profile_curves = false;
    // Parametric-bootstrap replicates of each test; 0 leaves the bootstrap out.
    int bootstrap = 0;
    // Seeds every bootstrap stream; with the data set's name, the test and
    // the replicate it fixes each stream, whatever the threads or the batch.
    std::uint64_t seed = 20261222;
};

}  // namespace tarnek
