#pragma once
// The section of the comparisons between data sets: for each family, a table
// of its hypotheses (the shared estimates with their profile intervals, the
// likelihood-ratio test and its bootstrap), the tests between its pairs of
// data sets with Holm's adjusted P-values, and its warnings. A comparison
// that did not end in a shared fit says so in words, with no number of the
// shared fit.

#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/results/comparison.hpp"

namespace tarnek {

// Where the summary's link leads.
inline constexpr std::string_view comparisons_anchor = "comparisons";

// The section, its confidence `level` named in the estimates' heading.
std::string comparisons_section(const std::vector<Comparison>& comparisons, double level);

}  // namespace tarnek
