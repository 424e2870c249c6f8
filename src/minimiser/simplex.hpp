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

    int n_vertices() const { return n_varied + 1; }

    std::span<double> vertex(int k) {
        return std::span<double>(coordinates).subspan(offset(k), static_cast<std::size_t>(n_params));
    }
    std::span<const double> vertex(int k) const {
        return std::span<const double>(coordinates).subspan(offset(k), static_cast<std::size_t>(n_params));
    }
    double& value(int k) { return values[static_cast<std::size_t>(k)]; }
    double value(int k) const { return values[static_cast<std::size_t>(k)]; }
    bool is_varied(int coordinate) const { return varied[static_cast<std::size_t>(coordinate)]; }

    // Puts `point` in place of vertex k: only the varied coordinates are
    // written, a fixed one keeps its starting value.
    void replace(int k, std::span<const double> point, double point_value);

    int n_params = 0;
    int n_varied = 0;
    std::vector<bool> varied;         // per coordinate: its step is not 0
    std::vector<double> coordinates;  // vertex by vertex, n_params each
    std::vector<double> values;       // per vertex

private:
    std::size_t offset(int k) const {
        return static_cast<std::size_t>(k) * static_cast<std::size_t>(n_params);
    }
};

}  // namespace tarnek
