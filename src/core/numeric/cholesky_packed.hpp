#pragma once

#include <span>

#include "core/numeric/factorisation_status.hpp"

namespace tarnek {

// What a factorisation or an inversion found. nullity: the pivots taken as
// exactly zero. rmax: an estimate of the relative accuracy of the diagonal
// elements.
struct FactorisationResult {
    int nullity = 0;
    FactorisationStatus status = FactorisationStatus::success;
    double rmax = 0.0;
};

// Factorises the packed symmetric positive semi-definite `matrix` of order
// `order` into the packed lower-triangular `factor` (matrix = L L^T). `factor`
// may be the same storage as `matrix`. `pivot_accuracy` holds `order` doubles.
FactorisationResult cholesky_packed(std::span<const double> matrix, int order, std::span<double> factor,
                                    std::span<double> pivot_accuracy);

}  // namespace tarnek
