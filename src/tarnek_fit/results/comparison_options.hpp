#pragma once
// What the user chooses that changes a comparison of data sets, and the one
// check of those choices.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/results/comparison.hpp"

namespace tarnek {

// The choices of a ComparisonOptions that its check can find wrong.
enum class ComparisonOption { hypotheses, level, bootstrap };

struct InvalidComparisonOption {
    ComparisonOption option;
    std::string reason;  // reads on its own
};

struct ComparisonOptions {
    static constexpr int max_bootstrap = 1000000;

    // The null hypotheses tested for each family, in this order: at least
    // one, none twice.
    std::vector<Hypothesis> hypotheses{Hypothesis::K, Hypothesis::P, Hypothesis::curve};
    // Confidence level of the shared estimates' profile intervals, in (0, 1).
    double level = 0.95;
    // The shared estimates' profile intervals (off: the estimates alone).
    bool intervals = true;
    // Parametric-bootstrap replicates of each test, 0 to max_bootstrap; 0
    // leaves the bootstrap out.
    int bootstrap = 0;
    // Seeds every stream; with the family's name, the hypothesis and the
    // replicate it fixes each one, whatever the threads or the batch.
    std::uint64_t seed = 20261222;
    // With more than two data sets, the test between every pair of them too.
    bool pairwise = false;

    // The first choice the comparison cannot use, or none.
    std::optional<InvalidComparisonOption> invalid_option() const;
};

inline std::optional<InvalidComparisonOption> ComparisonOptions::invalid_option() const {
    if (hypotheses.empty())
        return InvalidComparisonOption{ComparisonOption::hypotheses, "at least one hypothesis must be shared"};
    for (auto it = hypotheses.begin(); it != hypotheses.end(); ++it)
        if (std::find(hypotheses.begin(), it, *it) != it)
            return InvalidComparisonOption{ComparisonOption::hypotheses,
                                           "the hypothesis " + std::string(name(*it)) + " is listed twice"};
    if (!(level > 0.0 && level < 1.0))
        return InvalidComparisonOption{ComparisonOption::level,
                                       "the confidence level must be between 0 and 1 (exclusive)"};
    if (bootstrap < 0 || bootstrap > max_bootstrap)
        return InvalidComparisonOption{
            ComparisonOption::bootstrap,
            "the number of bootstrap replicates must lie in 0 to " + std::to_string(max_bootstrap)};
    return std::nullopt;
}

}  // namespace tarnek
