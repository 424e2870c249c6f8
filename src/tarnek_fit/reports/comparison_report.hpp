#pragma once
// The comparisons between data sets in the outputs: the JSON's top-level
// "comparisons" array (and JSON Lines' last line), a section of the text
// report, and a CSV of one row per family and hypothesis.

#include <string>
#include <vector>

#include "tarnek_fit/results/comparison.hpp"

namespace tarnek {

// `,\n  "comparisons": [...]`: what follows "data_sets" in the JSON
// document when comparisons were asked for.
std::string json_comparisons_member(const std::vector<Comparison>& comparisons);

// The last line of JSON Lines: {"comparisons":[...]} and a newline.
std::string json_comparisons_line(const std::vector<Comparison>& comparisons);

// The text report's section "Comparisons", after every data set's report.
std::string format_comparisons_text(const std::vector<Comparison>& comparisons);

// One row per family and hypothesis under a fixed header, LF line ends; the
// shared estimate's columns hold the shared term's (for the curve, K's), and
// a comparison that did not end in a shared fit leaves every number empty.
std::string format_comparisons_csv(const std::vector<Comparison>& comparisons);

}  // namespace tarnek
