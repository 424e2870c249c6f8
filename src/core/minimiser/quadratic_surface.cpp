#include "core/minimiser/quadratic_surface.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/minimiser/information_matrices.hpp"
#include "core/numeric/packed_index.hpp"
#include "core/numeric/symmetric_inverse.hpp"

namespace tarnek {

namespace {

// A vertex is pushed out at most this many times before the fit gives up.
constexpr int max_push_outs = 100;

// Index of element (i, j) of a packed symmetric matrix, both counted from 0;
// above the diagonal the element is read at (j, i).
std::size_t symmetric_element(std::size_t i, std::size_t j) {
    const auto row = static_cast<int>(std::max(i, j)) + 1;
    const auto column = static_cast<int>(std::min(i, j)) + 1;
    return static_cast<std::size_t>(packed_position(row, column) - 1);
}

std::vector<double> packed_zeros(std::size_t order) {
    return std::vector<double>(static_cast<std::size_t>(packed_size(static_cast<int>(order))), 0.0);
}

// Calls the objective and counts the calls of this stage.
class SurfaceObjective {
public:
    explicit SurfaceObjective(const Objective& objective) : objective_(objective) {}

    void evaluate(std::span<const double> point, double& value) {
        objective_(point, value);
        ++n_evals_;
    }
    int n_evals() const { return n_evals_; }

private:
    const Objective& objective_;
    int n_evals_ = 0;
};

// A surface through values that hardly differ from f_min says little about
// the curvature, so while a vertex's value lies within min_rise of f_min the
// vertex moves to twice its distance from the centroid `params`,
// (coordinate - centroid) + coordinate in each varied coordinate, and is
// evaluated again. False when a vertex is still that close after its last
// allowed push-out.
bool push_out_vertices(Simplex& simplex, std::span<const double> params, double f_min, double min_rise,
                       std::span<double> trial, SurfaceObjective& objective) {
    for (std::size_t k = 0; k < simplex.n_vertices(); ++k) {
        int push_outs = 0;
        while (std::abs(simplex.value(k) - f_min) < min_rise) {
            if (push_outs == max_push_outs) return false;
            const std::span<double> vertex = simplex.vertex(k);
            for (std::size_t c = 0; c < vertex.size(); ++c) {
                if (simplex.is_varied(c)) vertex[c] = (vertex[c] - params[c]) + vertex[c];
            }
            std::copy(vertex.begin(), vertex.end(), trial.begin());
            objective.evaluate(trial, simplex.value(k));
            ++push_outs;
        }
    }
    return true;
}

void set_midpoint(std::span<const double> a, std::span<const double> b, std::span<double> midpoint) {
    for (std::size_t c = 0; c < midpoint.size(); ++c) midpoint[c] = (a[c] + b[c]) * 0.5;
}

// In the coordinates t along the edges from vertex 0 (t(i) = 1 at vertex
// i + 1) the surface is y0 + 2 sum b(i) t(i) + sum sum B(i, j) t(i) t(j). It
// passes through the values at the vertices, at the midpoints m(i) of vertex
// 0 and vertex i + 1 and at the midpoints m(i, j) of vertices i + 1 and j + 1.
struct Surface {
    double y0 = 0.0;
    std::vector<double> curvature;  // B, packed; held for order n_params
    std::vector<double> linear;     // b
};

Surface fit_surface(const Simplex& simplex, std::span<double> trial, SurfaceObjective& objective) {
    const std::size_t n = simplex.n_vertices() - 1;
    Surface s;
    s.y0 = simplex.value(0);
    const auto y = [&simplex](std::size_t i) { return simplex.value(i + 1); };

    std::vector<double> m(n);
    for (std::size_t i = 0; i < n; ++i) {
        set_midpoint(simplex.vertex(0), simplex.vertex(i + 1), trial);
        objective.evaluate(trial, m[i]);
    }
    // Unused positions hold 0: the second inversion of the report reuses
    // this storage at order n_params.
    s.curvature = packed_zeros(simplex.n_coordinates());
    for (std::size_t i = 1; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            set_midpoint(simplex.vertex(i + 1), simplex.vertex(j + 1), trial);
            double m_ij = 0.0;
            objective.evaluate(trial, m_ij);
            s.curvature[symmetric_element(i, j)] = ((m_ij + s.y0) - m[i] - m[j]) * 2.0;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        s.curvature[symmetric_element(i, i)] = ((y(i) + s.y0) - 2.0 * m[i]) * 2.0;
    }
    s.linear.resize(n);
    for (std::size_t i = 0; i < n; ++i) s.linear[i] = 2.0 * m[i] - (3.0 * s.y0 + y(i)) * 0.5;
    return s;
}

// The edge directions d(i) = vertex i + 1 - vertex 0 (0 in fixed coordinates).
class Directions {
public:
    explicit Directions(const Simplex& simplex)
        : n_coordinates_(simplex.n_coordinates()), elements_((simplex.n_vertices() - 1) * n_coordinates_) {
        const std::span<const double> base = simplex.vertex(0);
        for (std::size_t i = 0; i + 1 < simplex.n_vertices(); ++i) {
            const std::span<const double> vertex = simplex.vertex(i + 1);
            for (std::size_t c = 0; c < n_coordinates_; ++c) {
                elements_[i * n_coordinates_ + c] = vertex[c] - base[c];
            }
        }
    }
    // Coordinate c of d(i).
    double operator()(std::size_t i, std::size_t c) const { return elements_[i * n_coordinates_ + c]; }

private:
    std::size_t n_coordinates_;
    std::vector<double> elements_;
};

// The surface is least at t = -h with h = B- b, where it is y0 - h.b; in the
// parameters that is p_min = vertex 0 - sum h(j) d(j), in the varied
// coordinates (a fixed one keeps its starting value).
struct SurfaceMinimum {
    double y_min = 0.0;
    std::vector<double> p_min;
};

SurfaceMinimum surface_minimum(const Simplex& simplex, const Surface& s, const Directions& d) {
    const std::size_t n = s.linear.size();
    std::vector<double> h(n);
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0.0;
        for (std::size_t j = 0; j < n; ++j) sum += s.curvature[symmetric_element(i, j)] * s.linear[j];
        h[i] = sum;
    }
    double h_dot_b = 0.0;
    for (std::size_t i = 0; i < n; ++i) h_dot_b += h[i] * s.linear[i];

    const std::span<const double> base = simplex.vertex(0);
    SurfaceMinimum minimum{s.y0 - h_dot_b, std::vector<double>(base.begin(), base.end())};
    for (std::size_t c = 0; c < simplex.n_coordinates(); ++c) {
        if (!simplex.is_varied(c)) continue;
        double sum = 0.0;
        for (std::size_t j = 0; j < n; ++j) sum += h[j] * d(j, c);
        minimum.p_min[c] = base[c] - sum;
    }
    return minimum;
}

// V = 1/2 D' B- D, D having the rows d(i), built column by column: for column
// c first g = 1/2 B- D(:, c), then V(r, c) = g . D(:, r) for r from c down.
// `inverse` is B-, packed.
std::vector<double> covariance_of(std::span<const double> inverse, const Directions& d, std::size_t n,
                                  std::size_t n_params) {
    std::vector<double> v = packed_zeros(n_params);
    std::vector<double> g(n);
    for (std::size_t c = 0; c < n_params; ++c) {
        for (std::size_t j = 0; j < n; ++j) {
            double sum = 0.0;
            for (std::size_t k = 0; k < n; ++k) sum += inverse[symmetric_element(j, k)] * d(k, c) * 0.5;
            g[j] = sum;
        }
        for (std::size_t r = c; r < n_params; ++r) {
            double sum = 0.0;
            for (std::size_t k = 0; k < n; ++k) sum += g[k] * d(k, r);
            v[symmetric_element(r, c)] = sum;
        }
    }
    return v;
}

void end_without_surface(MinimiserResult& result, MinimiserEnd why, MinimiserObserver* observer) {
    if (observer != nullptr) observer->surface_not_positive_definite();
    result.end = why;
}

}  // namespace

void fit_quadratic_surface(Simplex& simplex, double min_rise, const Objective& objective, MinimiserResult& result,
                           MinimiserObserver* observer) {
    if (observer != nullptr) observer->surface_begins();

    const std::size_t n = simplex.n_vertices() - 1;
    const std::size_t n_params = simplex.n_coordinates();
    SurfaceObjective counted(objective);
    std::vector<double> trial(n_params);

    const bool pushed_out = push_out_vertices(simplex, result.point, result.minimum, min_rise, trial, counted);
    result.surface_evaluations = counted.n_evals();
    if (!pushed_out) {
        end_without_surface(result, MinimiserEnd::vertex_not_pushed_out, observer);
        return;
    }
    Surface surface = fit_surface(simplex, trial, counted);
    result.surface_evaluations = counted.n_evals();
    const Directions directions(simplex);

    // B is replaced by its generalised inverse B-.
    std::vector<double> work(n_params);
    const FactorisationResult inverted =
        symmetric_inverse(surface.curvature, simplex.n_varied, surface.curvature, work);
    if (inverted.status != FactorisationStatus::success) {
        end_without_surface(result, MinimiserEnd::curvature_not_positive_semidefinite, observer);
        return;
    }
    result.rank = simplex.n_varied - inverted.nullity;

    const SurfaceMinimum minimum = surface_minimum(simplex, surface, directions);
    if (observer != nullptr) observer->surface_minimum(minimum.y_min, minimum.p_min);
    double p_min_value = 0.0;
    counted.evaluate(minimum.p_min, p_min_value);
    result.surface_evaluations = counted.n_evals();
    if (p_min_value < result.minimum) {
        result.minimum = p_min_value;
        result.point = minimum.p_min;
        if (observer != nullptr) observer->surface_improved(result.minimum);
    }

    result.covariance = covariance_of(surface.curvature, directions, n, n_params);
    // The storage of B- receives the information matrix.
    InformationMatrices matrices =
        information_matrices(result.covariance, simplex.n_params, std::move(surface.curvature));
    // Of order n_params, at least 1: the inversion can fail only on a matrix
    // that is not positive semi-definite.
    result.end = matrices.status == FactorisationStatus::success ? MinimiserEnd::converged
                                                                 : MinimiserEnd::covariance_not_positive_semidefinite;
    result.information = std::move(matrices.information);
    result.correlation = std::move(matrices.correlation);
    if (observer != nullptr) {
        observer->surface_matrices(simplex.n_params, result.rank, result.covariance, result.information,
                                   result.correlation, result.surface_evaluations);
    }
}

}  // namespace tarnek
