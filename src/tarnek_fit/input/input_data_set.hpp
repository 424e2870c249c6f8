#pragma once
// One data set as read from an input file, before any analysis.

#include <string>
#include <vector>

#include "core/models/observation.hpp"

namespace tarnek {

struct InputDataSet {
    std::string name;                       // the file's display name, or name:sample
    std::vector<Observation> observations;  // in file order, every carbon type
    std::vector<int> lines;                 // the 1-based line each observation starts on (same length)
    std::string error;  // empty when read; otherwise the reason, beginning "name:line:col: " where known
    std::vector<std::string> warnings;  // what was read, but with a remark: columns not used, values missing
    std::string conc_unit, rate_unit;   // as a CSV header gives them: "conc (mM)"; empty without
};

}  // namespace tarnek
