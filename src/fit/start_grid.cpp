#include "fit/start_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "fit/linked_models.hpp"

namespace tarnek {

namespace {

// The (A, B) minimising w12 sum_12 (r - A + B g)^2 + w13 sum_13 (r - B g)^2
// at one K, with g = c / (K + c) given per observation; then the series'
// residual variances at that solution.
struct LinearSolution {
    double a = 0.0;
    double b = 0.0;
    double v12 = 0.0;
    double v13 = 0.0;
};

LinearSolution solve_linear(std::span<const Observation> data, std::span<const double> g,
                            double w12, double w13) {
    double n12 = 0.0, sum_r12 = 0.0, sum_g12 = 0.0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i].carbon_type != carbon12) continue;
        n12 += 1.0;
        sum_r12 += data[i].rate;
        sum_g12 += g[i];
    }
    const double mean_r12 = sum_r12 / n12;
    const double mean_g12 = sum_g12 / n12;
    // A = mean(r) + B mean(g) over 12C; B from the normal equation left.
    double num12 = 0.0, den12 = 0.0, num13 = 0.0, den13 = 0.0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i].carbon_type == carbon12) {
            num12 += g[i] * (data[i].rate - mean_r12);
            den12 += g[i] * (g[i] - mean_g12);
        } else {
            num13 += g[i] * data[i].rate;
            den13 += g[i] * g[i];
        }
    }
    LinearSolution s;
    s.b = (w13 * num13 - w12 * num12) / (w12 * den12 + w13 * den13);
    s.a = mean_r12 + s.b * mean_g12;
    double ss12 = 0.0, ss13 = 0.0, n13 = 0.0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i].carbon_type == carbon12) {
            const double e = data[i].rate - s.a + s.b * g[i];
            ss12 += e * e;
        } else {
            const double e = data[i].rate - s.b * g[i];
            ss13 += e * e;
            n13 += 1.0;
        }
    }
    s.v12 = ss12 / n12;
    s.v13 = ss13 / n13;
    return s;
}

}  // namespace

std::optional<GridStart> grid_start(std::span<const Observation> data, ProfileLikelihood& likelihood) {
    double min_c = std::numeric_limits<double>::infinity();
    double max_c = 0.0;
    for (const Observation& o : data) {
        if (o.conc > 0.0 && std::isfinite(o.conc)) {
            min_c = std::min(min_c, o.conc);
            max_c = std::max(max_c, o.conc);
        }
    }
    if (!(max_c > 0.0)) return std::nullopt;

    const double log_low = std::log(min_c / 10.0);
    const double log_high = std::log(max_c * 10.0);
    std::vector<double> g(data.size());
    std::optional<GridStart> best;
    for (int point = 0; point < start_grid_points; ++point) {
        const double k =
            std::exp(log_low + (log_high - log_low) * point / (start_grid_points - 1));
        for (std::size_t i = 0; i < data.size(); ++i) g[i] = data[i].conc / (k + data[i].conc);
        // Equal weights first, then each series weighted by its residual
        // variance at the previous solution, twice.
        LinearSolution s = solve_linear(data, g, 1.0, 1.0);
        for (int pass = 0; pass < 2; ++pass) {
            if (!(s.v12 > 0.0) || !(s.v13 > 0.0)) break;
            s = solve_linear(data, g, 1.0 / s.v12, 1.0 / s.v13);
        }
        if (!std::isfinite(s.b)) continue;
        const double log_lik = likelihood.at(LinkedModel::two_variances, s.b, k).log_lik;
        if (!std::isfinite(log_lik)) continue;
        if (!best || log_lik > best->log_lik) best = GridStart{s.b, k, log_lik};
    }
    return best;
}

}  // namespace tarnek
