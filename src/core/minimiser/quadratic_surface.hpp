#pragma once
// The quadratic surface fitted about the final simplex: its minimum, and the
// covariance (the generalised inverse of the matrix of second derivatives)
// with the information and correlation matrices.

#include "core/minimiser/minimise.hpp"
#include "core/minimiser/minimiser_observer.hpp"
#include "core/minimiser/simplex.hpp"

namespace tarnek {

// Takes over from a converged search: `simplex` is its final simplex,
// `result.point` its centroid and `result.minimum` the objective there.
// Replaces them by the surface's minimum and its value when that is lower,
// and fills the result's matrices, rank, surface evaluations and end
// (converged, or the surface fit's failure). The observer, when there is
// one, hears of each stage.
void fit_quadratic_surface(Simplex& simplex, double min_rise, const Objective& objective, MinimiserResult& result,
                           MinimiserObserver* observer);

}  // namespace tarnek
