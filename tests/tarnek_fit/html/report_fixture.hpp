#pragma once
// A batch made by hand, for the HTML report to be written from.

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

}  // namespace tarnek::testing
