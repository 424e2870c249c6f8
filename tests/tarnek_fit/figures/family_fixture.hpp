#pragma once
// Families of data sets made by hand, for the family's figures to be drawn
// from.

#include <string>
#include <vector>

#include "tarnek_fit/figures/family_figure_member.hpp"
#include "tarnek_fit/results/comparison.hpp"

namespace tarnek::testing {

// A = 1, B = P / 100, K as given; both series observed at 0.25, 0.5, 1, 2
// and 4 on the curves (12C first), a little off them. P's profile interval
// is P -/+ 4; K's from K / 2 to 2 K, or open above with `k_open_above`.
FamilyFigureMember member_at(const std::string& name, double p, double k, bool k_open_above = false);

// The same at K -> 0: the plateau B = P / 100, K's interval K <= 0.02.
FamilyFigureMember member_at_k_zero(const std::string& name, double p);

FamilyFigureMember failed_member(const std::string& name);

// The comparison of `hypothesis` ended compared: a statistic of 2.5 with
// df 1 and its P-value, the shared estimate with the interval given.
Comparison compared(Hypothesis hypothesis, double estimate, ProfileInterval interval);

Comparison not_compared(Hypothesis hypothesis, ComparisonEnd end);

}  // namespace tarnek::testing
