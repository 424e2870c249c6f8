#pragma once
// What the user chooses that changes the results of an analysis.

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
};

}  // namespace tarnek
