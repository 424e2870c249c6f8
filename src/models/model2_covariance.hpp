#pragma once

#include <span>

#include "models/observation_set.hpp"

namespace tarnek {

class RunTime;

// Covariance of (A, B, K) under Model II into the six packed positions of
// `covariance`. When the information matrix is singular it writes its message
// to the screen, closes the log, pauses and stops the run.
void model2_covariance(RunTime& rt, const ObservationSet& data, std::span<double> covariance,
                       double b, double k, double v12, double v13);

}  // namespace tarnek
