#pragma once
// The closing report of the surface fit: the rank and the covariance matrix,
// the information matrix and the correlation matrix.

#include <span>

#include "minimiser/minimise.hpp"

namespace tarnek {

// Writes the rank with the packed `covariance` of order `order`, then the
// information matrix (its generalised inverse, formed in `information`), then
// the correlation matrix (formed from `covariance` in place), and the count of
// evaluations `n_evals` of the surface fit. `ifault` receives the fault code
// of forming the information matrix. `work` holds `order` doubles.
void report_information(std::span<double> covariance, std::span<double> information,
                        std::span<double> work, int order, int rank, int n_evals, int& ifault,
                        const MinimiserReport& report);

}  // namespace tarnek
