#pragma once
// The comparisons of one family of data sets: for each hypothesis of the
// options, the shared fit, the likelihood-ratio test against the separate
// fits (T = 2 (sum_i l_i - l_shared), df = (g - 1) times the number of
// shared terms, its chi-square P-value), with the options' bootstrap, and
// the same test between every pair of data sets with Holm's adjustment.

#include <span>
#include <string>
#include <vector>

#include "tarnek_fit/analysis/comparison_member.hpp"
#include "tarnek_fit/results/comparison.hpp"
#include "tarnek_fit/results/comparison_options.hpp"

namespace tarnek {

// One comparison for each of options.hypotheses, in that order. Members
// that failed (or whose observations cannot carry model 2) are left out
// with a warning; with fewer than two left, each comparison says so. Options
// that the check refuses give each listed hypothesis a comparison that is
// `not_estimable`, with the reason among its warnings. Never throws for a
// property of the data.
std::vector<Comparison> compare_family(std::string family, std::span<const ComparisonMember> members,
                                       const ComparisonOptions& options);

// Holm's step-down adjustment of P-values, in their order: the k-th smallest
// times (m - k + 1), made monotone and capped at 1.
std::vector<double> holm_adjusted(std::span<const double> p_values);

}  // namespace tarnek
