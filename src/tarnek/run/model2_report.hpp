#pragma once

#include <span>

#include "core/models/observation.hpp"

namespace tarnek {

class RunTime;

// Writes "resids.dat", obtains the covariance of (A, B, K), reports the Model II
// results and the percentage on the screen and in the log, closes the log,
// pauses and stops the run. When the information matrix is singular (or not
// positive semi-definite) it says so on the screen, closes the log, pauses and
// stops without standard errors.
[[noreturn]] void report_model2(RunTime& rt, std::span<const Observation> data, double b, double k);

}  // namespace tarnek
