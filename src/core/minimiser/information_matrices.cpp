#include "core/minimiser/information_matrices.hpp"

#include <cmath>
#include <cstddef>

#include "core/numeric/packed_index.hpp"
#include "core/numeric/symmetric_inverse.hpp"

namespace tarnek {

namespace {

std::size_t element(int row, int column) {  // both counted from 1, column <= row
    return static_cast<std::size_t>(packed_position(row, column) - 1);
}

// Row by row, the diagonal element becomes 1/sqrt(variance), or 0 for a
// variance that is not above 0, and each element left of it is multiplied by
// that and by the already replaced diagonal element of its column. The
// diagonal is then shown as 1.0 where it is not 0.
void turn_into_correlation(std::span<double> matrix, int order) {
    for (int r = 1; r <= order; ++r) {
        double& diagonal = matrix[element(r, r)];
        diagonal = diagonal > 0.0 ? 1.0 / std::sqrt(diagonal) : 0.0;
        for (int c = 1; c < r; ++c) {
            double& off_diagonal = matrix[element(r, c)];
            off_diagonal = off_diagonal * diagonal;
            off_diagonal = off_diagonal * matrix[element(c, c)];
        }
    }
    for (int r = 1; r <= order; ++r) {
        double& diagonal = matrix[element(r, r)];
        if (diagonal != 0.0) diagonal = 1.0;
    }
}

}  // namespace

InformationMatrices information_matrices(std::span<const double> covariance, int order, std::vector<double> storage) {
    InformationMatrices m;
    std::vector<double> work(static_cast<std::size_t>(order));
    m.status = symmetric_inverse(covariance, order, storage, work).status;
    m.information = std::move(storage);
    m.correlation.assign(covariance.begin(), covariance.end());
    turn_into_correlation(m.correlation, order);
    return m;
}

}  // namespace tarnek
