#pragma once

#include <array>
#include <span>

#include "core/models/observation.hpp"
#include "core/numeric/factorisation_status.hpp"

namespace tarnek {

// The covariance of (A, B, K) under Model II, packed: var(A), cov(A, B),
// var(B), cov(A, K), cov(B, K), var(K). It is a covariance only when the
// `nullity` is 0 and the inversion succeeded: a singular information matrix
// has a nullity, and one that is not positive semi-definite (or holds a
// not-a-number) fails the inversion, and then `covariance` holds what the
// inversion left.
struct Model2Covariance {
    std::array<double, 6> covariance{};
    int nullity = 0;
    FactorisationStatus status = FactorisationStatus::success;
};

// The inverse of the information matrix at (b, k) with the residual variances
// v12 and v13 held fixed.
Model2Covariance model2_covariance(std::span<const Observation> data, double b, double k, double v12, double v13);

}  // namespace tarnek
