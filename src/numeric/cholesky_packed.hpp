#pragma once

#include <span>

namespace tarnek {

// Factorises the packed symmetric positive semi-definite `matrix` of order
// `order` into the packed lower-triangular `factor` (matrix = L L^T). `factor`
// may be the same storage as `matrix`. `pivot_accuracy` holds `order` doubles.
// ifault: 0 success, 1 order below 1, 2 not positive semi-definite.
void cholesky_packed(std::span<const double> matrix, int order, std::span<double> factor,
                     int& nullity, int& ifault, double& rmax,
                     std::span<double> pivot_accuracy);

}  // namespace tarnek
