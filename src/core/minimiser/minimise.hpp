#pragma once
// Simplex search with a quadratic surface fit about the minimum it finds.

#include <functional>
#include <span>
#include <vector>

#include "core/minimiser/minimiser_end.hpp"

namespace tarnek {

class MinimiserObserver;

// The objective: receives the point (all its coordinates) and stores the
// value there. It may throw; the minimiser then leaves with the exception.
using Objective = std::function<void(std::span<const double> point, double& value)>;

// The minimiser's capacity.
inline constexpr int max_params = 20;

struct MinimiserSettings {
    // Limit on evaluations of the search, examined at each convergence test:
    // passing it ends the search (MinimiserEnd::evaluation_limit_passed).
    int max_evals = 50000;
    // What the observer hears: > 0 the start and a progress record every
    // print_every evaluations (every one of the starting simplex) besides the
    // stages; 0 the stages only; < 0 nothing. The result is the same either way.
    int print_every = -1;
    // Tolerance for the spread of the vertex values at a convergence test and
    // for the change of their mean between two passing tests.
    double stop_tol = 1.0E-6;
    // Iterations between convergence tests, at least 1
    // (MinimiserEnd::check_every_below_one otherwise).
    int check_every = 10;
    // Fit a quadratic surface about the minimum once the search has converged.
    bool fit_quadratic = true;
    // The least difference from the minimum a vertex must show before the
    // surface is fitted; a vertex closer than that is pushed outwards.
    double min_rise = 1.0E-6;
};

struct MinimiserResult {
    std::vector<double> point;  // the coordinates returned, as many as the start's
    double minimum = 0.0;       // the objective at `point`
    MinimiserEnd end = MinimiserEnd::converged;
    int evaluations = 0;          // of the search
    int surface_evaluations = 0;  // of the surface fit
    // The surface fit's packed matrices of the order of the point (empty when
    // it did not get that far): covariance (the generalised inverse of the matrix of
    // second derivatives, halved), its rank, the information matrix (the
    // covariance's generalised inverse) and the correlation matrix.
    int rank = 0;
    std::vector<double> covariance;
    std::vector<double> information;
    std::vector<double> correlation;
};

// Minimises `objective` from `start` (1 to max_params coordinates), with the
// initial `step` of each coordinate (0 holds that coordinate fixed).
MinimiserResult minimise(const Objective& objective, std::span<const double> start, std::span<const double> step,
                         const MinimiserSettings& settings, MinimiserObserver* observer = nullptr);

}  // namespace tarnek
