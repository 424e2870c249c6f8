#pragma once
// The bootstrap's random numbers: one stream per (seed, data set, test,
// replicate), so that a replicate draws the same numbers whatever thread
// runs it and whatever else is in the batch; normal deviates by a transform
// written out here, since library distributions differ between standard
// libraries.

#include <cstdint>
#include <string_view>

#include <pcg_random.hpp>

namespace tarnek {

class RandomStream {
public:
    RandomStream(std::uint64_t seed, std::string_view data_set, int test, int replicate);

    // Uniform on (0, 1), from 53 random bits; never 0 or 1.
    double uniform();
    // Standard normal, by the Box-Muller transform; the second deviate of
    // each pair is kept for the next call.
    double normal();

private:
    pcg32 engine_;
    double spare_ = 0.0;
    bool has_spare_ = false;
};

}  // namespace tarnek
