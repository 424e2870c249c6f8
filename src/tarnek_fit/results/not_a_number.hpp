#pragma once

#include <limits>

namespace tarnek {

// What a number of the results holds until it is computed, and keeps when it
// cannot be (a standard error at an edge of the model, the AICc of too few
// observations).
inline constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

}  // namespace tarnek
