#pragma once
// What an input may hold before it is refused as one that cannot be
// legitimate: limits on a line and on a data set, not on a file, so that a
// batch of a million data sets is still read.

#include <cstddef>

namespace tarnek {

struct InputLimits {
    std::size_t max_line = std::size_t{1} << 20;  // bytes of one line (1 MiB)
    std::size_t max_observations = 10'000'000;    // of one data set
};

}  // namespace tarnek
