#pragma once
// Model 2's log-likelihood as a function of (A, B, K), the two variances at
// their maximum-likelihood values, with its first and second derivatives:
// what the profile intervals maximise with one parameter held.

#include <array>
#include <span>
#include <vector>

#include "core/models/observation.hpp"
#include "tarnek_fit/analysis/series_columns.hpp"

namespace tarnek {

struct LikelihoodDerivatives {
    double log_lik = 0.0;
    std::array<double, 3> gradient{};  // in (A, B, K)
    std::array<double, 9> hessian{};   // row-major
};

class Model2Likelihood {
public:
    // `data` holds 12C and 13C observations; others are ignored.
    explicit Model2Likelihood(std::span<const Observation> data);

    double log_lik(double a, double b, double k) const;
    LikelihoodDerivatives derivatives(double a, double b, double k) const;

private:
    SeriesColumns series_;
};

}  // namespace tarnek
