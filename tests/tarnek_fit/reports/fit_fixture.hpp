#pragma once
// Hand-made results of an analysis, for the outputs to be written from.

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek::testing {

// All three models fitted, both tests, the diagnostics, three residuals, one
// standard error that cannot be formed and a warning with a comma and quotes.
DataSetFit typical_fit();

// Abandoned after the counts were known: no models, one warning.
DataSetFit failed_fit();

// typical_fit with models 1 and 2 at a limit of K: K not-a-number with its
// limit, at K -> infinity B and P too, with the initial slope B/K (0.125,
// standard errors 0.004 and 0.0045, Wald interval 0.117 to 0.133) estimated
// in their place.
DataSetFit fit_at_k_limit(KLimit limit);

}  // namespace tarnek::testing
