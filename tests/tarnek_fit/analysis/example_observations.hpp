#pragma once
// The example data set of examples/ch4mm.dat, read with the stream reader:
// its numbers are plain decimals.

#include <fstream>
#include <string>
#include <vector>

#include "core/models/observation.hpp"

namespace tarnek::testing {

inline std::vector<Observation> example_observations() {
    std::ifstream in(std::string(TARNEK_SOURCE_DIR) + "/examples/ch4mm.dat");
    std::vector<Observation> data;
    Observation o;
    while (in >> o.conc >> o.rate >> o.carbon_type) data.push_back(o);
    return data;
}

}  // namespace tarnek::testing
