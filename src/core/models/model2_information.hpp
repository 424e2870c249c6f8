#pragma once
// The information matrix of (A, B, K) under Model II, residual variances held
// fixed.

#include <span>

#include "core/models/observation.hpp"

namespace tarnek {

// Writes the packed lower triangle (A,A), (B,A), (B,B), (K,A), (K,B), (K,K)
// into the six positions of `packed`.
void model2_information(std::span<const Observation> data, double b, double k, double v12, double v13,
                        std::span<double> packed);

}  // namespace tarnek
