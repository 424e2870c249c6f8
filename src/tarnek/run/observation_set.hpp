#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/models/observation.hpp"

namespace tarnek {

// The observations of the run: filled once from the observation file, then
// read-only. Entries beyond n_obs are 0.
struct ObservationSet {
    static constexpr int capacity = 80;
    std::array<Observation, capacity> obs{};
    std::int32_t n_obs = 0;

    std::span<const Observation> view() const {
        return std::span<const Observation>(obs).first(static_cast<std::size_t>(n_obs));
    }
};

}  // namespace tarnek
