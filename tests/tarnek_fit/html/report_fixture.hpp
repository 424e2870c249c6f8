#pragma once
// A batch made by hand, for the HTML report to be written from.

#include <cstddef>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek::testing {

// Four data sets in this order:
//   "alpha <1>": profile intervals, both tests with bootstrap P-values,
//                profile curves, no warnings;
//   "beta & 'co'": Wald intervals only (no profile interval computed) and
//                  one warning with markup characters;
//   "gamma": K not bounded above, P not bounded below or above;
//   "delta \"x\"": failed, with the reason "too few observations: <3>".
std::vector<DataSetFit> report_batch();

// report_batch with "beta" and its models 1 and 2 at K -> infinity: B, K and
// P run out, the initial slope B/K is estimated.
std::vector<DataSetFit> batch_at_k_infinity();

// `count` data sets cycled from the two batches above, each named by its
// place and its numbers scaled a little by it; every seventh is warned.
// The last one's A is in the tens of millions, which makes the summary's
// column of A scientific only when the last row arrives; a K of 2e-5 half
// way does the same for K.
std::vector<DataSetFit> varied_batch(std::size_t count);

}  // namespace tarnek::testing
