#pragma once
// One data set as a comparison of data sets needs it: its observations and
// what its own analysis found of model 2, never its whole result, so that a
// batch that streams its results keeps only this of each data set until its
// family is compared.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/models/observation.hpp"
#include "tarnek_fit/analysis/held_profile.hpp"
#include "tarnek_fit/analysis/two_series.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fitted_curve.hpp"
#include "tarnek_fit/results/not_a_number.hpp"
#include "tarnek_fit/results/term.hpp"

namespace tarnek {

struct ComparisonMember {
    std::string name;
    // The family its input's rows name, when families are told by a column.
    std::optional<std::string> family;
    std::vector<Observation> observations;  // as read: every carbon type (others take no part)
    // Why its own analysis failed: the comparisons leave it out and say so.
    std::optional<std::string> failure;
    double log_lik = not_a_number;  // model 2's supremum from its own analysis, with all its terms
    // Its own model 2 estimates (their standard errors and profile
    // intervals): where the searches of a shared term look first.
    PerTerm<Estimate> estimates{};
    // What the family's figures draw besides: model 2's fitted 13C curve (at
    // a limit of K the limit's; the 12C curve is A - f), and the units the
    // input gave.
    LabelledCurve curve{};
    std::string conc_unit;
    std::string rate_unit;
};

// What a comparison keeps of an analysed (or failed) data set, in `family`.
ComparisonMember comparison_member(const DataSetFit& fit, std::span<const Observation> observations,
                                   std::optional<std::string> family = std::nullopt);

// A member ready for the shared fits: its two series and its profiles with
// one term held, built once for every hypothesis.
struct PreparedMember {
    std::string name;
    TwoSeries series;
    HeldProfile profile;
    double log_lik = not_a_number;
    PerTerm<Estimate> estimates{};
};

// Throws DataSetFailure when the member's observations cannot carry model 2
// (the checks of its own analysis) or its log-likelihood is not finite.
PreparedMember prepare_member(const ComparisonMember& member);

}  // namespace tarnek
