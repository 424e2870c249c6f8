#pragma once
// The quadratic surface fitted about the final simplex: its minimum, and the
// covariance (the generalised inverse of the matrix of second derivatives)
// with the information and correlation matrices in the report.

#include <span>

#include "minimiser/minimise.hpp"
#include "minimiser/simplex.hpp"

namespace tarnek {

struct SurfaceSettings {
    int n_cov = 0;
    int print_every = 0;
    double min_rise = 0.0;
};

// Takes over from a converged search: `simplex` is its final simplex,
// `params` its centroid and `f_min` the objective there. Replaces `params` and
// `f_min` by the surface's minimum and its value when that is lower, fills
// `cov_packed` and sets `ifault` (0, 2 when the second derivatives are not
// positive semi-definite, or the fault code of inverting the covariance for
// the report).
void fit_quadratic_surface(Simplex& simplex, std::span<double> params, double& f_min,
                           std::span<double> cov_packed, const SurfaceSettings& settings,
                           const Objective& objective, int& ifault,
                           const MinimiserReport& report);

}  // namespace tarnek
