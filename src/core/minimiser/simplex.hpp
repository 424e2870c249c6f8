#pragma once
// The simplex of the search: n_varied + 1 vertices, each a full point of
// n_params coordinates, with the objective value at each vertex. Vertices are
// numbered from 0 here; vertex 0 is the starting point.

#include <cstddef>
#include <span>
#include <vector>

namespace tarnek {

struct Simplex {
    // The starting simplex: vertex 0 is `start`, and vertex k + 1 is `start`
    // moved by its step along the k-th parameter whose step is not 0. The
    // values are 0 until evaluated.
    Simplex(std::span<const double> start, std::span<const double> step);

    std::size_t n_coordinates() const { return varied.size(); }
    std::size_t n_vertices() const { return values.size(); }

    std::span<double> vertex(std::size_t k) {
        return std::span<double>(coordinates).subspan(k * n_coordinates(), n_coordinates());
    }
    std::span<const double> vertex(std::size_t k) const {
        return std::span<const double>(coordinates).subspan(k * n_coordinates(), n_coordinates());
    }
    double& value(std::size_t k) { return values[k]; }
    double value(std::size_t k) const { return values[k]; }
    bool is_varied(std::size_t coordinate) const { return varied[coordinate]; }

    // Puts `point` in place of vertex k: only the varied coordinates are
    // written, a fixed one keeps its starting value.
    void replace(std::size_t k, std::span<const double> point, double point_value);

    int n_params = 0;
    int n_varied = 0;
    std::vector<bool> varied;         // per coordinate: its step is not 0
    std::vector<double> coordinates;  // vertex by vertex, n_params each
    std::vector<double> values;       // per vertex
};

}  // namespace tarnek
