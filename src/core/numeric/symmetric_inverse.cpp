#include "core/numeric/symmetric_inverse.hpp"

#include <cmath>

#include "core/numeric/cholesky_packed.hpp"
#include "core/numeric/packed_index.hpp"

namespace tarnek {

namespace {

// Storage index of element (i, j) of a symmetric packed matrix, counted from 1;
// above the diagonal it is read at its mirror image.
constexpr int symmetric_slot(int i, int j) { return (j <= i ? packed_position(i, j) : packed_position(j, i)) - 1; }

}  // namespace

// The factor L is turned into G = (L^-1)^T L^-1 column by column from the last,
// in the same storage. Column r of L is first copied to `work`; every element of
// G read while column r is formed belongs to a later column or to the part of
// column r already stored.
FactorisationResult symmetric_inverse(std::span<const double> matrix, int order, std::span<double> inverse,
                                      std::span<double> work) {
    const FactorisationResult factorised = cholesky_packed(matrix, order, inverse, work);
    if (factorised.status != FactorisationStatus::success) {
        return factorised;
    }

    const int n = order;
    for (int r = n; r >= 1; --r) {
        const double pivot = inverse[symmetric_slot(r, r)];
        if (pivot == 0.0 || std::isnan(pivot)) {
            // Zero pivot: its row and column of G are zero.
            for (int i = r; i <= n; ++i) {
                inverse[symmetric_slot(i, r)] = 0.0;
            }
            continue;
        }
        for (int i = r; i <= n; ++i) {
            work[i - 1] = inverse[symmetric_slot(i, r)];
        }
        for (int q = n; q >= r; --q) {
            // The sum is formed in full, from m = n down, before it is subtracted.
            double sum = 0.0;
            for (int m = n; m > r; --m) {
                sum = sum + work[m - 1] * inverse[symmetric_slot(q, m)];
            }
            const double start = q == r ? 1.0 / work[r - 1] : 0.0;
            const double x = start - sum;
            inverse[symmetric_slot(q, r)] = x / work[r - 1];
        }
    }
    return factorised;
}

}  // namespace tarnek
