#include "core/numeric/cholesky_packed.hpp"

#include <cmath>

#include "core/numeric/packed_index.hpp"

namespace tarnek {

namespace {

// Relative precision assumed for the stored values.
constexpr double eta = 1.0E-16;

// A pivot counts as non-zero only when it exceeds its error bound this many times.
constexpr double zero_pivot_factor = 5.0;

// Storage index of element (i, j), j <= i, both counted from 1.
constexpr int slot(int i, int j) { return packed_position(i, j) - 1; }

}  // namespace

// Elements are visited in storage order, so when `factor` and `matrix` are one
// vector each input element is read before its own slot is overwritten, and
// every factor element used was finished earlier.
FactorisationResult cholesky_packed(std::span<const double> matrix, int order, std::span<double> factor,
                                    std::span<double> pivot_accuracy) {
    FactorisationResult result;
    result.status = FactorisationStatus::order_below_one;
    if (order < 1) {
        return result;
    }
    // Every return before the last element is a matrix found not positive
    // semi-definite.
    result.status = FactorisationStatus::not_positive_semidefinite;
    int& nullity = result.nullity;
    double& rmax = result.rmax;
    rmax = eta;
    pivot_accuracy[0] = eta;

    for (int i = 1; i <= order; ++i) {
        for (int j = 1; j <= i; ++j) {
            const int k = slot(i, j);
            const bool diagonal = j == i;
            double w = matrix[k];
            double t = 0.0;  // squared error bound of the pivot; diagonal only
            if (diagonal) {
                const double scaled = w * eta;
                t = scaled * scaled;
            }
            for (int m = 1; m < j; ++m) {
                const double l_im = factor[slot(i, m)];
                w = w - factor[slot(j, m)] * l_im;
                if (diagonal) {
                    const double term = l_im * l_im * pivot_accuracy[m - 1];
                    t = t + term * term;
                }
            }

            if (!diagonal) {
                const double pivot = factor[slot(j, j)];
                if (pivot != 0.0 && !std::isnan(pivot)) {
                    factor[k] = w / pivot;
                    continue;
                }
                // Column of a zero pivot: the remainder must be rounding noise
                // of the input element. The zero goes in first, so in place the
                // element read back is that zero and only w = 0 passes.
                factor[k] = 0.0;
                if (!(std::abs(rmax * matrix[k]) >= std::abs(w))) {
                    return result;
                }
                continue;
            }

            t = std::sqrt(t);
            if (zero_pivot_factor * t >= std::abs(w)) {
                factor[k] = 0.0;
                ++nullity;
                continue;
            }
            // A not-a-number pivot lands here too and fails the sign test.
            if (!(w >= 0.0)) {
                return result;
            }
            factor[k] = std::sqrt(w);
            pivot_accuracy[i - 1] = t / w;
            if (pivot_accuracy[i - 1] > rmax) {
                rmax = pivot_accuracy[i - 1];
            }
        }
    }
    result.status = FactorisationStatus::success;
    return result;
}

}  // namespace tarnek
