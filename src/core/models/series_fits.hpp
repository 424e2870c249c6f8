#pragma once
// The closed-form fits of the total production behind the three objectives:
// what one evaluation at (B, K) computes before it takes its logarithms.

#include <cstdint>
#include <span>

#include "core/models/observation.hpp"

namespace tarnek {

// Models 1 and 2: a constant total production A.
struct ConstantTotalFit {
    std::int32_t n12 = 0;  // observations of the 12C series
    double a_hat = 0.0;    // mean of rate + f over the 12C series
    double s12 = 0.0;      // sum of squared 12C residuals
    double s13 = 0.0;      // sum of squared 13C residuals
};

// Model 3: a total production a + s*conc along the 12C series.
struct LinearTotalFit {
    std::int32_t n12 = 0;
    double intercept = 0.0;  // a
    double slope = 0.0;      // s
    double s12 = 0.0;
    double s13 = 0.0;
};

ConstantTotalFit fit_constant_total(std::span<const Observation> data, double b, double k);
LinearTotalFit fit_linear_total(std::span<const Observation> data, double b, double k);

}  // namespace tarnek
