#pragma once
// A small hand-made batch for the workbook to be written from.

#include <cstddef>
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

// `count` data sets cycled from workbook_batch, each named by its place and
// its numbers scaled a little by it. With `shared_units` every data set
// analysed is in mM and nmol g-1 h-1; else only the first of each four
// gives units. Half way a name of 70 characters widens the first columns;
// the last data set's residual is in the tens of millions, which makes its
// column scientific only when the last rows arrive.
std::vector<DataSetFit> varied_workbook_batch(std::size_t count, bool shared_units);

}  // namespace tarnek::testing
