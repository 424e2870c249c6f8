#pragma once
// What the minimiser tells an observer while it works: the stages of the
// search and of the surface fit, in the order they happen. The console's
// formatted report is one observer; a fit that needs no report passes none.
// Every function does nothing unless overridden, so an observer overrides
// only what it uses.

#include <span>

namespace tarnek {

class MinimiserObserver {
public:
    // Before anything else, when progress is reported (print_every > 0).
    virtual void search_begins(int /*print_every*/) {}
    // Every evaluation of the starting simplex, then every print_every-th.
    virtual void progress(int /*n_evals*/, double /*value*/, std::span<const double> /*point*/) {}
    // A passing convergence test found the evaluations past max_evals; the
    // search ends (MinimiserEnd::evaluation_limit_passed).
    virtual void limit_passed(int /*max_evals*/, double /*spread*/, std::span<const double> /*centroid*/,
                              double /*centroid_value*/) {}
    // A passing convergence test: the centroid of the simplex and its value.
    virtual void convergence_evidence(std::span<const double> /*centroid*/, double /*centroid_value*/) {}
    // The search has converged.
    virtual void minimum_found(int /*n_evals*/, std::span<const double> /*minimum*/, double /*value*/) {}

    virtual void surface_begins() {}
    // The matrix of second derivatives is not positive semi-definite (or a
    // vertex could not be pushed away from the minimum): no covariance.
    virtual void surface_not_positive_definite() {}
    virtual void surface_minimum(double /*y_min*/, std::span<const double> /*p_min*/) {}
    // The surface's minimum is lower than the search's: it is the result.
    virtual void surface_improved(double /*value*/) {}
    // The packed matrices of order `order` (the number of coordinates), and
    // the evaluations of the fit.
    virtual void surface_matrices(int /*order*/, int /*rank*/, std::span<const double> /*covariance*/,
                                  std::span<const double> /*information*/, std::span<const double> /*correlation*/,
                                  int /*n_evals*/) {}

protected:
    ~MinimiserObserver() = default;
};

}  // namespace tarnek
