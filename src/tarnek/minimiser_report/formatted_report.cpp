/*
 * Passes each observer call straight on to the record writers, with report_ telling them which
 * format writer and sink to use. Nothing is remembered between calls, so the records appear in the
 * order in which the calls arrive. Since report_ holds references, the writer and the sink must
 * outlive this object.
 */
#include "tarnek/minimiser_report/formatted_report.hpp"

namespace tarnek {

void FormattedMinimiserReport::search_begins(int print_every) { write_progress_header(report_, print_every); }

void FormattedMinimiserReport::progress(int n_evals, double value, std::span<const double> point) {
    write_progress(report_, n_evals, value, point);
}

void FormattedMinimiserReport::limit_passed(int max_evals, double spread, std::span<const double> centroid,
                                            double centroid_value) {
    write_limit_block(report_, max_evals, spread, centroid, centroid_value);
}

void FormattedMinimiserReport::convergence_evidence(std::span<const double> centroid, double centroid_value) {
    write_evidence_block(report_, centroid, centroid_value);
}

void FormattedMinimiserReport::minimum_found(int n_evals, std::span<const double> minimum, double value) {
    write_result_block(report_, n_evals, minimum, value);
}

void FormattedMinimiserReport::surface_begins() { write_report_record(report_, surface_header_format); }

void FormattedMinimiserReport::surface_not_positive_definite() {
    write_report_record(report_, not_positive_definite_format);
}

void FormattedMinimiserReport::surface_minimum(double y_min, std::span<const double> p_min) {
    write_surface_minimum(report_, y_min, p_min);
}

void FormattedMinimiserReport::surface_improved(double value) { write_true_value(report_, value); }

// The order of the calls is the layout. The rank record ends with the heading of the generalized
// inverse, so the covariance must follow it directly, and the note after it says "this" of the
// matrix just printed. The three matrices share `order`; `rank` is printed but does not limit the
// rows or columns written.
void FormattedMinimiserReport::surface_matrices(int order, int rank, std::span<const double> covariance,
                                                std::span<const double> information,
                                                std::span<const double> correlation, int n_evals) {
    write_rank(report_, rank);
    write_packed_matrix(report_, covariance, order);
    write_report_record(report_, covariance_note_format);
    write_report_record(report_, information_header_format);
    write_packed_matrix(report_, information, order);
    write_report_record(report_, correlation_header_format);
    write_packed_matrix(report_, correlation, order);
    write_further_evaluations(report_, n_evals);
}

}  // namespace tarnek
