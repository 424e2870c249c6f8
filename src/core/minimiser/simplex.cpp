/*
 * Lays the starting vertices end to end in one flat array and later overwrites single vertices in
 * place.
 */
#include "core/minimiser/simplex.hpp"

namespace tarnek {

Simplex::Simplex(std::span<const double> start, std::span<const double> step)
    : n_params(static_cast<int>(start.size())), varied(start.size()) {
    // Reads step at every index of start, so step must be at least as long.
    for (std::size_t c = 0; c < start.size(); ++c) {
        varied[c] = step[c] != 0.0;
        if (varied[c]) ++n_varied;
    }
    // Steps {0.5, 0, 2} vary two coordinates, giving 3 vertices and 9 stored numbers; all steps 0
    // leave vertex 0 alone.
    const std::size_t n_vertices = static_cast<std::size_t>(n_varied) + 1;
    coordinates.reserve(n_vertices * start.size());
    coordinates.insert(coordinates.end(), start.begin(), start.end());
    for (std::size_t c = 0; c < start.size(); ++c) {
        if (!varied[c]) continue;
        const auto first = coordinates.insert(coordinates.end(), start.begin(), start.end());
        first[static_cast<std::ptrdiff_t>(c)] = start[c] + step[c];
    }
    values.assign(n_vertices, 0.0);
}

void Simplex::replace(std::size_t k, std::span<const double> point, double point_value) {
    const std::span<double> target = vertex(k);
    for (std::size_t c = 0; c < target.size(); ++c) {
        if (varied[c]) target[c] = point[c];
    }
    value(k) = point_value;
}

}  // namespace tarnek
