#pragma once
// The minimiser's report as the report file shows it: each stage the
// minimiser announces becomes its formatted records.

#include "core/minimiser/minimiser_observer.hpp"
#include "tarnek/minimiser_report/report_records.hpp"

namespace tarnek {

class FormattedMinimiserReport final : public MinimiserObserver {
public:
    explicit FormattedMinimiserReport(const MinimiserReport& report) : report_(report) {}

    void search_begins(int print_every) override;
    void progress(int n_evals, double value, std::span<const double> point) override;
    void limit_passed(int max_evals, double spread, std::span<const double> centroid, double centroid_value) override;
    void convergence_evidence(std::span<const double> centroid, double centroid_value) override;
    void minimum_found(int n_evals, std::span<const double> minimum, double value) override;
    void surface_begins() override;
    void surface_not_positive_definite() override;
    void surface_minimum(double y_min, std::span<const double> p_min) override;
    void surface_improved(double value) override;
    // The rank with the covariance, then the information matrix, then the
    // correlation matrix, and the count of evaluations of the surface fit.
    void surface_matrices(int order, int rank, std::span<const double> covariance, std::span<const double> information,
                          std::span<const double> correlation, int n_evals) override;

private:
    MinimiserReport report_;
};

}  // namespace tarnek
