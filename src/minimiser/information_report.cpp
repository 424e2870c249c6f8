#include "minimiser/information_report.hpp"

#include <cmath>
#include <cstddef>

#include "minimiser/report_records.hpp"
#include "numeric/packed_index.hpp"
#include "numeric/symmetric_inverse.hpp"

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

void report_information(std::span<double> covariance, std::span<double> information,
                        std::span<double> work, int order, int rank, int n_evals, int& ifault,
                        const MinimiserReport& report) {
    write_rank(report, rank);
    write_packed_matrix(report, covariance, order);
    write_report_record(report, covariance_note_format);

    // On a fault `information` is printed as the inversion leaves it.
    int nullity = 0;
    double rmax = 0.0;
    symmetric_inverse(covariance, order, information, work, nullity, ifault, rmax);
    write_report_record(report, information_header_format);
    write_packed_matrix(report, information, order);

    turn_into_correlation(covariance, order);
    write_report_record(report, correlation_header_format);
    write_packed_matrix(report, covariance, order);
    write_further_evaluations(report, n_evals);
}

}  // namespace tarnek
