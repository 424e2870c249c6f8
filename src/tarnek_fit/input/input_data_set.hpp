#pragma once
// One data set as read from an input file, before any analysis.

#include <optional>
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
    // The family its rows name in InputOptions::family_column, made safe as a
    // name; none without that column, or when its rows do not name one family.
    std::optional<std::string> family;
};

}  // namespace tarnek
