#pragma once

#include <array>
#include <cstdint>

namespace tarnek {

struct Observation {
    double conc = 0.0;            // substrate concentration
    double rate = 0.0;            // CH4 production rate
    std::int32_t carbon_type = 0;  // 12 for the 12C series, 13 for the 13C series
};

// The observations of the run: filled once from the observation file, then
// read-only. Entries beyond n_obs are 0.
struct ObservationSet {
    static constexpr int capacity = 80;
    std::array<Observation, capacity> obs{};
    std::int32_t n_obs = 0;
};

}  // namespace tarnek
