#pragma once
// Confidence intervals for model 2's estimates: Wald where there is a
// standard error, profile likelihood when asked, and the profile curves a
// figure draws.

#include <optional>

#include "tarnek_fit/analysis/profile_intervals.hpp"
#include "tarnek_fit/analysis/two_series.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fit_options.hpp"

namespace tarnek {

// Adds the intervals to out.estimates (filled already) and, with
// options.profile_curves, out.profiles. Returns a point where the profile
// rose above model 2's likelihood `log_lik`: the fit was not the optimum,
// and nothing of the profile is added.
// `k_limit`: model 2's supremum is at that limit of K.
std::optional<ParameterPoint> add_intervals(const TwoSeries& s, double log_lik, std::optional<KLimit> k_limit,
                                            const FitOptions& options, DataSetFit& out);

// Adds each term's profile interval at its own calibrated cut-off (from the
// bootstrap; not-a-number leaves the term without one), and B/K's at
// `slope_cutoff` where it has a row, to out.estimates, whose profile
// intervals exist already; `log_lik` is model 2's.
void add_calibrated_intervals(const TwoSeries& s, double log_lik, std::optional<KLimit> k_limit,
                              const PerTerm<double>& cutoffs, double slope_cutoff, DataSetFit& out);

}  // namespace tarnek
