#include "minimiser/quadratic_surface.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "minimiser/information_report.hpp"
#include "minimiser/report_records.hpp"
#include "numeric/packed_index.hpp"
#include "numeric/symmetric_inverse.hpp"

namespace tarnek {

namespace {

// A vertex is pushed out at most this many times before the fit gives up.
constexpr int max_push_outs = 100;

// Index of element (i, j) of a packed symmetric matrix, both counted from 0;
// above the diagonal the element is read at (j, i).
std::size_t symmetric_element(int i, int j) {
    return static_cast<std::size_t>(i >= j ? packed_position(i + 1, j + 1) - 1
                                           : packed_position(j + 1, i + 1) - 1);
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

// A surface through values that hardly differ from f_min says nothing about
// the curvature, so while a vertex's value lies within min_rise of f_min the
// vertex moves to twice its distance from the centroid `params`,
// (coordinate - centroid) + coordinate in each varied coordinate, and is
// evaluated again. False when some vertex is still that close after its last
// allowed push-out.
bool push_out_vertices(Simplex& simplex, std::span<const double> params, double f_min,
                       double min_rise, std::span<double> trial, SurfaceObjective& objective) {
    for (int k = 0; k < simplex.n_vertices(); ++k) {
        int push_outs = 0;
        while (std::abs(simplex.value(k) - f_min) < min_rise) {
            if (push_outs == max_push_outs) return false;
            const std::span<double> vertex = simplex.vertex(k);
            for (std::size_t c = 0; c < vertex.size(); ++c) {
                if (simplex.is_varied(static_cast<int>(c))) vertex[c] = (vertex[c] - params[c]) + vertex[c];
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

void end_without_surface(const SurfaceSettings& settings, int& ifault, const MinimiserReport& report) {
    if (settings.print_every >= 0) write_report_record(report, not_positive_definite_format);
    ifault = 2;
}

}  // namespace

void fit_quadratic_surface(Simplex& simplex, std::span<double> params, double& f_min,
                           std::span<double> cov_packed, const SurfaceSettings& settings,
                           const Objective& objective, int& ifault,
                           const MinimiserReport& report) {
    const bool reporting = settings.print_every >= 0;
    if (reporting) write_report_record(report, surface_header_format);

    const int n = simplex.n_varied;
    const int n_params = simplex.n_params;
    const auto n_size = static_cast<std::size_t>(n);
    const auto n_params_size = static_cast<std::size_t>(n_params);
    SurfaceObjective counted(objective);
    std::vector<double> trial(n_params_size);

    if (!push_out_vertices(simplex, params, f_min, settings.min_rise, trial, counted)) {
        end_without_surface(settings, ifault, report);
        return;
    }

    // In the coordinates t along the edges from vertex 0 the surface is
    // y0 + 2 sum b(i) t(i) + sum sum B(i, j) t(i) t(j). It passes through the
    // values at the vertices, at the midpoints m(i) of vertex 0 and vertex
    // i + 1, and at the midpoints m(i, j) of vertices i + 1 and j + 1, which
    // gives B and b below.
    std::vector<double> m(n_size);
    for (int i = 0; i < n; ++i) {
        set_midpoint(simplex.vertex(0), simplex.vertex(i + 1), trial);
        counted.evaluate(trial, m[static_cast<std::size_t>(i)]);
    }
    const double y0 = simplex.value(0);
    const auto y = [&simplex](int i) { return simplex.value(i + 1); };
    const auto mid = [&m](int i) { return m[static_cast<std::size_t>(i)]; };

    // B is held for order n_params: the second inversion below reuses its
    // storage for the information matrix. Positions not yet set hold 0.
    std::vector<double> curvature(static_cast<std::size_t>(packed_size(n_params)), 0.0);
    for (int i = 1; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            set_midpoint(simplex.vertex(i + 1), simplex.vertex(j + 1), trial);
            double cross = 0.0;
            counted.evaluate(trial, cross);
            curvature[symmetric_element(i, j)] = ((cross + y0) - mid(i) - mid(j)) * 2.0;
        }
    }
    for (int i = 0; i < n; ++i) {
        curvature[symmetric_element(i, i)] = ((y(i) + y0) - 2.0 * mid(i)) * 2.0;
    }
    std::vector<double> linear(n_size);
    for (int i = 0; i < n; ++i) {
        linear[static_cast<std::size_t>(i)] = 2.0 * mid(i) - (3.0 * y0 + y(i)) * 0.5;
    }

    // The edge directions d(i) = vertex i + 1 - vertex 0, n_params each.
    const std::span<const double> base = simplex.vertex(0);
    std::vector<double> directions(n_size * n_params_size);
    const auto direction = [&](int i) {
        return std::span<double>(directions).subspan(static_cast<std::size_t>(i) * n_params_size, n_params_size);
    };
    for (int i = 0; i < n; ++i) {
        const std::span<const double> vertex = simplex.vertex(i + 1);
        const std::span<double> d = direction(i);
        for (std::size_t c = 0; c < n_params_size; ++c) d[c] = vertex[c] - base[c];
    }

    // B is replaced by its generalised inverse.
    std::vector<double> work(n_params_size);
    int nullity = 0;
    double rmax = 0.0;
    symmetric_inverse(curvature, n, curvature, work, nullity, ifault, rmax);
    if (ifault != 0) {
        end_without_surface(settings, ifault, report);
        return;
    }
    const int rank = n - nullity;
    const auto inverse = [&curvature](int i, int j) { return curvature[symmetric_element(i, j)]; };

    // The surface is least at t = -h with h = B- b; there it is y0 - h.b.
    std::vector<double> h(n_size);
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += inverse(i, j) * linear[static_cast<std::size_t>(j)];
        h[static_cast<std::size_t>(i)] = sum;
    }
    double h_dot_b = 0.0;
    for (std::size_t i = 0; i < n_size; ++i) h_dot_b += h[i] * linear[i];
    const double y_min = y0 - h_dot_b;

    // p_min = vertex 0 - sum h(j) d(j) in the varied coordinates.
    std::vector<double> p_min(base.begin(), base.end());
    for (std::size_t c = 0; c < n_params_size; ++c) {
        if (!simplex.is_varied(static_cast<int>(c))) continue;
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += h[static_cast<std::size_t>(j)] * direction(j)[c];
        p_min[c] = base[c] - sum;
    }
    if (reporting) write_surface_minimum(report, y_min, p_min);

    double p_min_value = 0.0;
    counted.evaluate(p_min, p_min_value);
    if (p_min_value < f_min) {
        f_min = p_min_value;
        std::copy(p_min.begin(), p_min.end(), params.begin());
        if (reporting) write_true_value(report, f_min);
    }

    // The covariance V = 1/2 D' B- D, D having the rows d(i), column by column:
    // g = 1/2 B- D(:, c), then V(r, c) = g.D(:, r) for r from c down.
    std::vector<double> covariance(static_cast<std::size_t>(packed_size(n_params)), 0.0);
    std::vector<double> g(n_size);
    for (int c = 0; c < n_params; ++c) {
        const auto column = static_cast<std::size_t>(c);
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) sum += inverse(j, k) * direction(k)[column] * 0.5;
            g[static_cast<std::size_t>(j)] = sum;
        }
        for (int r = c; r < n_params; ++r) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) sum += g[static_cast<std::size_t>(k)] * direction(k)[static_cast<std::size_t>(r)];
            covariance[symmetric_element(r, c)] = sum;
        }
    }

    // Only as many elements as asked for, and never more than V or
    // cov_packed holds.
    const std::size_t n_copied = std::min({static_cast<std::size_t>(std::max(settings.n_cov, 0)),
                                           covariance.size(), cov_packed.size()});
    std::copy_n(covariance.begin(), n_copied, cov_packed.begin());

    if (!reporting) return;
    report_information(covariance, curvature, work, n_params, rank, counted.n_evals(), ifault, report);
}

}  // namespace tarnek
