#pragma once
// The three linked Michaelis-Menten models' objectives at (B, K) = params.

#include <span>

#include "models/observation_set.hpp"

namespace tarnek {

class FaultReporter;

// One shared residual variance; the total production A in closed form.
void objective_model1(const ObservationSet& data, FaultReporter& faults,
                      std::span<const double> params, double& value);
// One residual variance per series (Model II).
void objective_model2(const ObservationSet& data, FaultReporter& faults,
                      std::span<const double> params, double& value);
// Total production a + s*conc, one residual variance per series.
void objective_model3(const ObservationSet& data, FaultReporter& faults,
                      std::span<const double> params, double& value);

}  // namespace tarnek
