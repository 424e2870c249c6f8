#pragma once
// A data set's two series held apart, a column for each quantity, for the
// likelihoods' inner loops.

#include <span>
#include <vector>

#include "core/models/observation.hpp"

namespace tarnek {

struct SeriesColumns {
    std::vector<double> conc12, rate12, conc13, rate13;

    // Observations of any other carbon type are left out.
    explicit SeriesColumns(std::span<const Observation> data) {
        for (const Observation& o : data) {
            if (o.carbon_type == carbon12) {
                conc12.push_back(o.conc);
                rate12.push_back(o.rate);
            } else if (o.carbon_type == carbon13) {
                conc13.push_back(o.conc);
                rate13.push_back(o.rate);
            }
        }
    }
};

}  // namespace tarnek
