#pragma once
// The simplex search itself: the initial vertices, the iterations and the
// convergence test, with the search's part of the report.

#include <span>

#include "core/minimiser/minimise.hpp"
#include "core/minimiser/minimiser_observer.hpp"
#include "core/minimiser/simplex.hpp"

namespace tarnek {

struct SearchSettings {
    int max_evals = 0;
    int print_every = 0;
    double stop_tol = 0.0;
    int check_every = 1;
};

enum class SearchEnd {
    converged,     // two passing convergence tests in a row with close means
    limit_passed,  // more evaluations than max_evals at a passing test
};

struct SearchOutcome {
    SearchEnd end = SearchEnd::converged;
    int evaluations = 0;
};

// Evaluates the vertices of `simplex` (as built, from the starting point) and
// searches until the convergence test ends the search. On return `params`
// holds the centroid of the final simplex in its varied coordinates and
// `f_min` the objective there; `simplex` is the final simplex. `params` is
// also where the initial vertices, the shrunk vertices and the centroid are
// evaluated.
// The observer, when there is one, hears of every stage and, with
// print_every > 0, of the evaluations due for a progress record.
SearchOutcome simplex_search(Simplex& simplex, std::span<double> params, double& f_min, const SearchSettings& settings,
                             const Objective& objective, MinimiserObserver* observer);

}  // namespace tarnek
