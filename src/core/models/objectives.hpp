#pragma once
// The three linked Michaelis-Menten models' objectives at (B, K) = params:
// the negative log-likelihood with the other parameters at their best values,
// less the terms that depend only on the counts. Every observation that is
// not 12C counts as 13C in the counts. `faults` hears of a logarithm of zero.

#include <span>

#include "core/models/observation.hpp"

namespace tarnek {

class FaultReporter;

// One shared residual variance; the total production A in closed form.
void objective_model1(std::span<const Observation> data, FaultReporter& faults, std::span<const double> params,
                      double& value);
// One residual variance per series (Model II).
void objective_model2(std::span<const Observation> data, FaultReporter& faults, std::span<const double> params,
                      double& value);
// Total production a + s*conc, one residual variance per series.
void objective_model3(std::span<const Observation> data, FaultReporter& faults, std::span<const double> params,
                      double& value);

}  // namespace tarnek
