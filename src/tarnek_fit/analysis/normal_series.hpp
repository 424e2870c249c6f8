#pragma once

#include <cmath>
#include <numbers>

namespace tarnek {

// The log-likelihood of a normal series of n observations at its
// maximum-likelihood variance S/n, S the residual sum of squares:
// -(n/2) (ln(2 pi S/n) + 1).
inline double series_log_lik(double n, double sum_squares) {
    return -(n / 2.0) * (std::log(2.0 * std::numbers::pi * sum_squares / n) + 1.0);
}

}  // namespace tarnek
