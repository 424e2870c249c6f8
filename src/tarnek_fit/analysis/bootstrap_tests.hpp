#pragma once
// Parametric-bootstrap P-values of the two tests, and percentile intervals
// of model 2's estimates from the replicates simulated from model 2.

#include "tarnek_fit/analysis/two_series.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fit_options.hpp"

namespace tarnek {

// For each test of `out` (fitted already): options.bootstrap data sets drawn
// from the fitted null model (the same concentrations and series, normal
// errors with the null fit's variance of each series), both models refitted
// to each (the larger from the smaller's solution), and
// P = (1 + #{T* >= T}) / (R + 1) over the refits that succeeded.
void add_bootstrap(const TwoSeries& s, const FitOptions& options, DataSetFit& out);

}  // namespace tarnek
