#pragma once
// Brent's search for a maximum within a bracket, in the bracket's own
// coordinate: the search settles its bits relative to the bracket's width,
// not to the size of the value, so that a maximum far from 0 (a total A of
// 20 known to 1E-3) is found as finely as one near it.

#include <cstdint>
#include <utility>

#include <boost/math/tools/minima.hpp>

namespace tarnek {

// The x in [low, high] where f is highest, and f there: `bits` of the
// bracket's half-width settled, in at most `steps` steps.
template <class F>
std::pair<double, double> bracketed_maximum(F f, double low, double high, int bits, std::uintmax_t steps) {
    const double middle = 0.5 * (low + high), half = 0.5 * (high - low);
    const auto at = [&](double u) { return middle + half * u; };
    const auto found =
        boost::math::tools::brent_find_minima([&](double u) { return -f(at(u)); }, -1.0, 1.0, bits, steps);
    return {at(found.first), -found.second};
}

}  // namespace tarnek
