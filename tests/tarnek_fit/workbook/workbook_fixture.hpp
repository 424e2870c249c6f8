#pragma once
// A small hand-made batch for the workbook to be written from.

#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek::testing {

// Four data sets: "Lägern, plot 1" in mM and nmol g-1 h-1, with all three
// models, four estimates (an open interval bound, a missing bootstrap
// interval), both tests with a bootstrap, four diagnostics (a P-value too
// small for fixed notation) and three residuals, some needing all 17 digits; "beta", failed
// after its counts; one whose name XML must escape, without model 3 and the
// bootstrap, with numbers only for A and B, an infinite statistic and a
// residual that does not exist; and "delta", at K -> infinity, with the
// initial slope B/K, one test and one residual.
std::vector<DataSetFit> workbook_batch();

}  // namespace tarnek::testing
