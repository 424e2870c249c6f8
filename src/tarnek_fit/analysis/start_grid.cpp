#include "tarnek_fit/analysis/start_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tarnek_fit/analysis/normal_series.hpp"

namespace tarnek {

namespace {

// At one K, with g = c / (K + c), the sums of each series that the linear
// least squares and the likelihood at (B, K) need. A start needs no more
// precision than raw sums keep.
struct SeriesSums {
    double n = 0.0, g = 0.0, r = 0.0, gg = 0.0, gr = 0.0, rr = 0.0;

    void add(double gi, double ri) {
        n += 1.0;
        g += gi;
        r += ri;
        gg += gi * gi;
        gr += gi * ri;
        rr += ri * ri;
    }
};

struct LinearStart {
    double b = 0.0;
    double v12 = 0.0;
    double v13 = 0.0;
    double log_lik = 0.0;  // model 2's at (b, K)
};

// The residual sums of squares at B: for 12C about the mean of rate + B g
// (A in closed form), for 13C of rate - B g.
double sum_squares12(const SeriesSums& s, double b) {
    const double ss_r = s.rr - s.r * s.r / s.n;
    const double ss_gr = s.gr - s.g * s.r / s.n;
    const double ss_g = s.gg - s.g * s.g / s.n;
    return std::max(ss_r + 2.0 * b * ss_gr + b * b * ss_g, 0.0);
}

double sum_squares13(const SeriesSums& s, double b) { return std::max(s.rr - 2.0 * b * s.gr + b * b * s.gg, 0.0); }

// The B minimising w12 sum_12 (r - A + B g)^2 + w13 sum_13 (r - B g)^2, A in
// closed form.
LinearStart solve(const SeriesSums& s12, const SeriesSums& s13, double w12, double w13) {
    const double cross12 = s12.gr - s12.g * s12.r / s12.n;
    const double square12 = s12.gg - s12.g * s12.g / s12.n;
    LinearStart start;
    start.b = (w13 * s13.gr - w12 * cross12) / (w12 * square12 + w13 * s13.gg);
    const double ss12 = sum_squares12(s12, start.b);
    const double ss13 = sum_squares13(s13, start.b);
    start.v12 = ss12 / s12.n;
    start.v13 = ss13 / s13.n;
    start.log_lik = series_log_lik(s12.n, ss12) + series_log_lik(s13.n, ss13);
    return start;
}

}  // namespace

std::optional<GridStart> grid_start(std::span<const Observation> data) {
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
    std::optional<GridStart> best;
    for (int point = 0; point < start_grid_points; ++point) {
        const double k = std::exp(log_low + (log_high - log_low) * point / (start_grid_points - 1));
        SeriesSums s12, s13;
        for (const Observation& o : data) {
            const double g = o.conc / (k + o.conc);
            if (o.carbon_type == carbon12)
                s12.add(g, o.rate);
            else if (o.carbon_type == carbon13)
                s13.add(g, o.rate);
        }
        // Equal weights first, then each series weighted by its residual
        // variance at the previous solution, twice.
        LinearStart s = solve(s12, s13, 1.0, 1.0);
        for (int pass = 0; pass < 2 && s.v12 > 0.0 && s.v13 > 0.0; ++pass)
            s = solve(s12, s13, 1.0 / s.v12, 1.0 / s.v13);
        if (!std::isfinite(s.b) || !std::isfinite(s.log_lik)) continue;
        if (!best || s.log_lik > best->log_lik) best = GridStart{s.b, k, s.log_lik};
    }
    return best;
}

}  // namespace tarnek
