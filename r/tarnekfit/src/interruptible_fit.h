#pragma once
// The batch run away from R's thread, so that R's interrupt is heard while
// it runs: no thread of the batch touches R.

#include <vector>

#include "tarnek_fit/in_process/module_fit.hpp"

namespace tarnekfit {

// The fit, or an Rcpp interrupt when the user interrupted R while the batch
// ran: the data sets not yet begun are then left, those running finish, and
// nothing is returned.
tarnek::ModuleFit interruptible_fit(const std::vector<tarnek::InputDataSet>& inputs,
                                    const tarnek::ModuleRequest& request);

}  // namespace tarnekfit
