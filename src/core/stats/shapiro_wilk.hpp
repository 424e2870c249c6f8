#pragma once

#include <span>

namespace tarnek {

struct ShapiroWilkResult {
    double w = 0;        // in (0, 1]; near 1 for a sample that looks normal
    double p_value = 0;  // P(W <= w) for a normal sample
};

// Shapiro-Wilk test of normality with Royston's approximations of the
// coefficients and of the null distribution of W, for 3 to 5000 values in any
// order. Both fields are not-a-number for other sizes, for values that are all
// equal, and for values that are not all finite.
ShapiroWilkResult shapiro_wilk(std::span<const double> values);

}  // namespace tarnek
