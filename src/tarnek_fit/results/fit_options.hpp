#pragma once
// What the user chooses that changes the results of an analysis, and the one
// check of those choices.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace tarnek {

struct UserStart {
    double b = 0.0;
    double k = 0.0;
};

// The choices of a FitOptions that its check can find wrong.
enum class FitOption { start, level, bootstrap };

// A choice the analysis cannot use, and why: `reason` reads on its own, as in
// "the starting value of K must be positive".
struct InvalidFitOption {
    FitOption option;
    std::string reason;
};

// The options of an analysis. `invalid_option()` is their one check: the
// command line refuses the options it finds wrong, and the analysis fails
// every data set with the same reason, so a program that builds its own
// options gets the answer a user of the command line gets.
struct FitOptions {
    // The most bootstrap replicates a test may ask for.
    static constexpr int max_bootstrap = 1000000;

    // Starts the search of every model here instead of at the best point of
    // the grid of K values. B must be finite, K finite and positive.
    std::optional<UserStart> start;
    // Confidence level of the intervals, in (0, 1).
    double level = 0.95;
    // Profile-likelihood intervals for A, B, K and P (off: Wald intervals only).
    bool intervals = true;
    // With the intervals, the profile curves a figure draws.
    bool profile_curves = false;
    // Parametric-bootstrap replicates of each test, 0 to max_bootstrap; 0
    // leaves the bootstrap out.
    int bootstrap = 0;
    // Seeds every bootstrap stream; with the data set's name, the test and
    // the replicate it fixes each stream, whatever the threads or the batch.
    std::uint64_t seed = 20261222;

    // The first choice the analysis cannot use, or none when it can use them all.
    std::optional<InvalidFitOption> invalid_option() const;
};

inline std::optional<InvalidFitOption> FitOptions::invalid_option() const {
    if (start) {
        if (!std::isfinite(start->b))
            return InvalidFitOption{FitOption::start, "the starting value of B must be finite"};
        // Written so that a NaN fails too.
        if (!(start->k > 0.0)) return InvalidFitOption{FitOption::start, "the starting value of K must be positive"};
        if (!std::isfinite(start->k))
            return InvalidFitOption{FitOption::start, "the starting value of K must be finite"};
    }
    if (!(level > 0.0 && level < 1.0))
        return InvalidFitOption{FitOption::level, "the confidence level must be between 0 and 1 (exclusive)"};
    if (bootstrap < 0 || bootstrap > max_bootstrap)
        return InvalidFitOption{FitOption::bootstrap,
                                "the number of bootstrap replicates must lie in 0 to " + std::to_string(max_bootstrap)};
    return std::nullopt;
}

}  // namespace tarnek
