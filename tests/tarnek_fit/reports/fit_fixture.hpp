#pragma once
// Hand-made results of an analysis, for the outputs to be written from.

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek::testing {

// All three models fitted, both tests, the diagnostics, three residuals, one
// standard error that cannot be formed and a warning with a comma and quotes.
DataSetFit typical_fit();

// Abandoned after the counts were known: no models, one warning.
DataSetFit failed_fit();

}  // namespace tarnek::testing
