#pragma once
// A parametric bootstrap's P-value from its replicates' statistics.

#include <optional>
#include <span>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// `replicates`: each replicate's statistic T*, none where its refit failed.
// P = (1 + #{T* >= T}) / (R + 1) over the R refits that succeeded, with its
// Monte Carlo standard error sqrt(P (1 - P) / R) (none when every refit
// failed), and the Bartlett-corrected statistic T df / mean(T*) when that
// mean is positive.
BootstrapRefits bootstrap_refits(std::span<const std::optional<double>> replicates, double statistic, int df);

}  // namespace tarnek
