#pragma once
// File names for the figures of a batch. Data-set names come from the input
// (file names and sample values), so they never reach a path as they are.

#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// One stem per data set, in order: the name's letters, digits, '.', '-' and
// '_' kept and every other byte (a path separator among them) replaced by
// '_', never beginning with '.', at most 100 bytes, made unique by a suffix.
std::vector<std::string> figure_file_stems(const std::vector<DataSetFit>& fits);

}  // namespace tarnek
