#pragma once
// The runs test and the Shapiro-Wilk test on each series' residuals.

#include <span>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// For the 12C series, then the 13C: the runs test on the signs of the
// residuals in order of concentration (a stable order: ties keep the input's),
// then the Shapiro-Wilk test.
std::vector<Diagnostic> residual_diagnostics(std::span<const Residual> residuals);

}  // namespace tarnek
