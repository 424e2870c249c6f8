#pragma once
// The fits of the linked models from one or more starts, and what a fit
// reports of itself.

#include <span>

#include "tarnek_fit/analysis/global_k_search.hpp"
#include "tarnek_fit/analysis/linked_models.hpp"
#include "tarnek_fit/analysis/model_search.hpp"
#include "tarnek_fit/analysis/two_series.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fitted_curve.hpp"

namespace tarnek {

// The model's global maximum over ln K (B and the rest exact for each K),
// polished by Newton steps; the neighbourhoods of the starts' K are searched
// besides. At a limit of K its supremum.
ModelSearch best_search(LinkedModel model, const TwoSeries& s, ProfileLikelihood& likelihood,
                        std::span<const SearchStart> starts);
// The same from a scan that holds the model's profile (one scan serves
// several models).
ModelSearch best_search(LinkedModel model, const TwoSeries& s, ProfileLikelihood& likelihood,
                        const ProfileOverK& profile, const KScan& scan, std::span<const SearchStart> starts);

// The labelled series' curve at the search's optimum, as the fits report
// it: at a limit of K the limit model's, its B exact.
LabelledCurve labelled_curve(const ModelSearch& search);

// Each model's fit at the search's optimum: likelihood, criteria,
// parameters; at a limit of K, K (and at K -> infinity B) not-a-number.
Model1Fit model1_fit(const TwoSeries& s, const ModelSearch& search);
Model2Fit model2_fit(const TwoSeries& s, const ModelSearch& search);
Model3Fit model3_fit(const TwoSeries& s, const ModelSearch& search);

// 2 (l_larger - l_smaller); a negative of rounding size is 0.
double likelihood_ratio(double larger, double smaller);

}  // namespace tarnek
