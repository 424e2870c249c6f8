#pragma once
// The whole analysis of one data set: the three fits, model 2's estimates
// and standard errors, the two tests and the residual diagnostics.

#include <span>
#include <string>

#include "core/models/observation.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fit_options.hpp"

namespace tarnek {

// Never throws for a property of the data: a data set that cannot be
// analysed comes back with its `error` set.
DataSetFit analyse_data_set(std::string name, std::span<const Observation> observations, const FitOptions& options);

}  // namespace tarnek
