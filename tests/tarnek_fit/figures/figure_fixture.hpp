#pragma once
// Results of an analysis made by hand, for the figures to be drawn from.

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek::testing {

// Model 2 with A = 1, B = 0.4, K = 0.5 and model 3's total 1 + 0.01 c; both
// series observed at 0.25, 0.5, 1, 2 and 4 (12C first, then 13C), close to
// the curves. The covariance of (A, B, K) has standard errors 0.01, 0.02
// and 0.1 and correlations 0.5 (A, B), 0.3 (A, K) and 0.8 (B, K). Profiles
// of A, B, K and P; K's interval is not bounded above.
DataSetFit two_series_fit();

// The same with one observation of each series at concentration zero,
// appended: 12C at rate 1, 13C at rate 0.
DataSetFit fit_with_zero_concentrations();

// Model 2 at a limit of K with A = 1: as K -> 0 the plateau B = 0.4, as
// K -> infinity the line 0.1 c; the observations of two_series_fit moved
// onto that curve with the same residuals, no profiles. The covariance is
// the limit model's: of (A, B) as K -> 0, of A alone as K -> infinity,
// where B/K has the standard error 0.005.
DataSetFit fit_at_k_limit(KLimit limit);

}  // namespace tarnek::testing
