#pragma once

#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// The table of every data set, one row each, linked to its section, and
// the list of those that failed with their reasons. The table fits across
// an A4 page: names wrap at their separators, and where a cell's value needs
// words (an open interval, a Wald interval, warnings) a mark links to the
// data set's section, which says them. Bootstrap P-values are
// shown when `bootstrap` replicates were asked for.
std::string summary_section(const std::vector<DataSetFit>& fits, bool bootstrap);

}  // namespace tarnek
