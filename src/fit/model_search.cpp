#include "fit/model_search.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "minimiser/minimise.hpp"

namespace tarnek {

namespace {

// What the simplex sees in place of a likelihood that cannot be computed.
constexpr double unattainable = std::numeric_limits<double>::max();

constexpr MinimiserSettings search_settings{
    .max_evals = 4000,
    .print_every = -1,
    .stop_tol = 1.0E-10,
    .check_every = 5,
    .fit_quadratic = false,
    .min_rise = 1.0E-6,
};

// Steps of u for the starting simplex, and for the differences of the
// gradient that give the Newton steps' second derivatives.
constexpr std::array<double, 2> simplex_step{0.1, 0.2};
constexpr double hessian_step = 1.0E-4;
constexpr int max_newton_steps = 20;
// A stationary point: the Newton decrement g'H^-1 g, in units of the
// log-likelihood, is below this.
constexpr double stationary_decrement = 1.0E-10;
constexpr double rounding_decrement = 1.0E-6;

struct Coordinates {
    double b_scale;
    double log_k_low;
    double log_k_high;

    double b(std::span<const double> u) const { return u[0] * b_scale; }
    double k(std::span<const double> u) const { return std::exp(u[1]); }
    bool inside(std::span<const double> u) const {
        return std::isfinite(u[0]) && u[1] >= log_k_low && u[1] <= log_k_high;
    }
};

// The gradient of the log-likelihood with respect to u.
std::array<double, 2> gradient_u(LinkedModel model, std::span<const Observation> data,
                                 const Coordinates& at, std::array<double, 2> u) {
    const double b = at.b(u);
    const double k = at.k(u);
    const std::array<double, 2> g = profile_gradient(model, data, b, k);
    return {g[0] * at.b_scale, g[1] * k};
}

}  // namespace

ModelSearch search_model(LinkedModel model, std::span<const Observation> data,
                         const SearchStart& start, double log_k_low, double log_k_high) {
    const Coordinates at{start.b_scale, log_k_low, log_k_high};
    ModelSearch result;
    int evaluations = 0;
    auto log_lik_at = [&](std::span<const double> u) {
        ++evaluations;
        if (!at.inside(u)) return -unattainable;
        const double value = profile_at(model, data, at.b(u), at.k(u)).log_lik;
        return std::isfinite(value) ? value : -unattainable;
    };

    const std::array<double, 2> u0{start.b / start.b_scale, std::log(start.k)};
    const Objective negative_log_lik = [&](std::span<const double> u, double& value) {
        value = -log_lik_at(u);
    };
    const MinimiserResult simplex =
        minimise(negative_log_lik, u0, simplex_step, 2, search_settings);
    std::array<double, 2> u{simplex.point[0], simplex.point[1]};
    double best = -simplex.minimum;

    // Newton steps, halved until the likelihood does not fall.
    bool stationary = false;
    for (int step = 0; step < max_newton_steps && at.inside(u) && best > -unattainable; ++step) {
        const std::array<double, 2> g = gradient_u(model, data, at, u);
        std::array<double, 4> h{};  // of -l, row-major, by central differences
        for (int j = 0; j < 2; ++j) {
            std::array<double, 2> up = u, down = u;
            up[j] += hessian_step;
            down[j] -= hessian_step;
            const std::array<double, 2> gu = gradient_u(model, data, at, up);
            const std::array<double, 2> gd = gradient_u(model, data, at, down);
            for (int i = 0; i < 2; ++i) h[i * 2 + j] = -(gu[i] - gd[i]) / (2.0 * hessian_step);
        }
        evaluations += 5;
        h[1] = h[2] = 0.5 * (h[1] + h[2]);
        const double det = h[0] * h[3] - h[1] * h[2];
        if (!(h[0] > 0.0) || !(det > 0.0) || !std::isfinite(g[0]) || !std::isfinite(g[1])) break;
        // d = H^-1 g ascends l.
        const std::array<double, 2> d{(h[3] * g[0] - h[1] * g[1]) / det,
                                      (h[0] * g[1] - h[2] * g[0]) / det};
        const double decrement = g[0] * d[0] + g[1] * d[1];
        if (decrement < stationary_decrement) {
            stationary = true;
            break;
        }
        double scale = 1.0;
        bool moved = false;
        for (int halving = 0; halving < 30; ++halving, scale *= 0.5) {
            const std::array<double, 2> trial{u[0] + scale * d[0], u[1] + scale * d[1]};
            const double value = log_lik_at(trial);
            if (value >= best) {
                u = trial;
                best = value;
                moved = true;
                break;
            }
        }
        if (!moved) {
            // No step gains anything: at a point this close, what is left of
            // the decrement is rounding.
            stationary = decrement < rounding_decrement;
            break;
        }
    }

    result.b = at.b(u);
    result.k = at.k(u);
    result.log_lik = best;
    result.converged = simplex.fault_code == 0 && stationary;
    result.evaluations = evaluations;
    return result;
}

}  // namespace tarnek
