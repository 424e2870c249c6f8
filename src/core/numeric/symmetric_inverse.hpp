#pragma once

#include <span>

#include "core/numeric/cholesky_packed.hpp"

namespace tarnek {

// Generalised inverse of the packed symmetric positive semi-definite `matrix`
// of order `order`, into `inverse` (may be the same storage). `work` holds
// `order` doubles. The result is the factorisation's: when the matrix is not
// positive semi-definite `inverse` holds the partial factor.
FactorisationResult symmetric_inverse(std::span<const double> matrix, int order, std::span<double> inverse,
                                      std::span<double> work);

}  // namespace tarnek
