#pragma once

#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// The table of every data set, one row each, linked to its section, and
// the list of those that failed with their reasons. Bootstrap P-values are
// shown when `bootstrap` replicates were asked for.
std::string summary_section(const std::vector<DataSetFit>& fits, bool bootstrap);

// The anchor of the i-th data set's section.
std::string data_set_anchor(std::size_t index);

}  // namespace tarnek
