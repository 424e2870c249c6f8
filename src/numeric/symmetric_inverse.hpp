#pragma once

#include <span>

namespace tarnek {

// Generalised inverse of the packed symmetric positive semi-definite `matrix`
// of order `order`, into `inverse` (may be the same storage). `work` holds
// `order` doubles. ifault: 0 success, 1 order below 1, 2 not positive
// semi-definite (then `inverse` holds the partial factor).
void symmetric_inverse(std::span<const double> matrix, int order, std::span<double> inverse,
                       std::span<double> work, int& nullity, int& ifault, double& rmax);

}  // namespace tarnek
