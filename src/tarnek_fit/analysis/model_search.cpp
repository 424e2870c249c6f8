#include "tarnek_fit/analysis/model_search.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "core/minimiser/minimise.hpp"

namespace tarnek {

namespace {

// What the simplex sees in place of a likelihood that cannot be computed.
constexpr double unattainable = std::numeric_limits<double>::max();

// Newton steps converge fast near the optimum; a loose simplex search
// brings the point there when they cannot finish from the start, and a tight
// search starts where they stopped when they still cannot.
constexpr MinimiserSettings loose_search{
    .max_evals = 1000,
    .print_every = -1,
    .stop_tol = 1.0E-2,
    .check_every = 5,
    .fit_quadratic = false,
    .min_rise = 1.0E-6,
};
constexpr MinimiserSettings tight_search{
    .max_evals = 4000,
    .print_every = -1,
    .stop_tol = 1.0E-10,
    .check_every = 5,
    .fit_quadratic = false,
    .min_rise = 1.0E-6,
};

// Steps of u for the starting simplex, and for the differences of the
// gradient that give the Newton steps' second derivatives.
constexpr std::array<double, 2> loose_step{0.1, 0.2};
constexpr std::array<double, 2> tight_step{0.01, 0.02};
constexpr double hessian_step = 1.0E-4;
constexpr int max_newton_steps = 20;
// The Newton decrement g'H^-1 g, in units of the log-likelihood: a point is
// stationary below `stationary_decrement`, and one more step from there
// leaves only rounding (the steps converge quadratically).
constexpr double stationary_decrement = 1.0E-12;

using Point = std::array<double, 2>;

// u = (B / B0, ln K) and the likelihood there, counting evaluations.
class ScaledLikelihood {
public:
    ScaledLikelihood(LinkedModel model, ProfileLikelihood& likelihood, double b_scale, double log_k_low,
                     double log_k_high)
        : model_(model), likelihood_(likelihood), b_scale_(b_scale), log_k_low_(log_k_low), log_k_high_(log_k_high) {}

    double b(const Point& u) const { return u[0] * b_scale_; }
    double k(const Point& u) const { return std::exp(u[1]); }
    bool inside(std::span<const double> u) const {
        return std::isfinite(u[0]) && u[1] >= log_k_low_ && u[1] <= log_k_high_;
    }
    int evaluations() const { return evaluations_; }

    double log_lik(std::span<const double> u) {
        ++evaluations_;
        if (!inside(u)) return -unattainable;
        const double value = likelihood_.at(model_, u[0] * b_scale_, std::exp(u[1])).log_lik;
        return std::isfinite(value) ? value : -unattainable;
    }

    Point gradient(const Point& u) {
        ++evaluations_;
        const double k_value = k(u);
        const std::array<double, 2> g = likelihood_.gradient(model_, b(u), k_value);
        return {g[0] * b_scale_, g[1] * k_value};
    }

private:
    LinkedModel model_;
    ProfileLikelihood& likelihood_;
    double b_scale_, log_k_low_, log_k_high_;
    int evaluations_ = 0;
};

struct Polished {
    Point u;
    double log_lik;
    bool stationary;
};

struct Simplexed {
    Point u;
    double log_lik;
    bool converged;
};

Simplexed simplex_search(ScaledLikelihood& f, const Point& from, const std::array<double, 2>& step,
                         const MinimiserSettings& settings) {
    const Objective negative_log_lik = [&](std::span<const double> u, double& value) { value = -f.log_lik(u); };
    const MinimiserResult r = minimise(negative_log_lik, from, step, settings);
    return {{r.point[0], r.point[1]}, -r.minimum, r.end == MinimiserEnd::converged};
}

// Newton steps on the log-likelihood, each halved until the likelihood does
// not fall; the second derivatives by central differences of the gradient.
Polished newton_polish(ScaledLikelihood& f, Point u, double best) {
    bool stationary = false;
    for (int step = 0; step < max_newton_steps && f.inside(u) && best > -unattainable; ++step) {
        const Point g = f.gradient(u);
        std::array<double, 4> h{};  // of -l, row-major
        for (int j = 0; j < 2; ++j) {
            Point up = u, down = u;
            up[j] += hessian_step;
            down[j] -= hessian_step;
            const Point gu = f.gradient(up);
            const Point gd = f.gradient(down);
            for (int i = 0; i < 2; ++i) h[i * 2 + j] = -(gu[i] - gd[i]) / (2.0 * hessian_step);
        }
        h[1] = h[2] = 0.5 * (h[1] + h[2]);
        const double det = h[0] * h[3] - h[1] * h[2];
        if (!(h[0] > 0.0) || !(det > 0.0) || !std::isfinite(g[0]) || !std::isfinite(g[1])) {
            stationary = false;
            break;
        }
        // d = H^-1 g ascends l.
        const Point d{(h[3] * g[0] - h[1] * g[1]) / det, (h[0] * g[1] - h[2] * g[0]) / det};
        const double decrement = g[0] * d[0] + g[1] * d[1];
        stationary = decrement < stationary_decrement;
        bool moved = false;
        double scale = 1.0;
        for (int halving = 0; halving < 30 && !moved; ++halving, scale *= 0.5) {
            const Point trial{u[0] + scale * d[0], u[1] + scale * d[1]};
            const double value = f.log_lik(trial);
            if (value >= best) {
                u = trial;
                best = value;
                moved = true;
            }
        }
        if (!moved || stationary) break;
    }
    return {u, best, stationary};
}

}  // namespace

ModelSearch search_model(LinkedModel model, ProfileLikelihood& likelihood, const SearchStart& start, double log_k_low,
                         double log_k_high) {
    ScaledLikelihood f(model, likelihood, start.b_scale, log_k_low, log_k_high);
    const Point u0{start.b / start.b_scale, std::log(start.k)};

    // From a start near the optimum (the grid's best point, a smaller
    // model's optimum) Newton steps alone may finish; otherwise the simplex
    // brings them closer.
    Polished polished = newton_polish(f, u0, f.log_lik(u0));
    bool converged = polished.stationary;
    if (!polished.stationary) {
        const Simplexed loose = simplex_search(f, u0, loose_step, loose_search);
        polished = newton_polish(f, loose.u, loose.log_lik);
        converged = polished.stationary;
    }
    if (!polished.stationary) {
        const Simplexed tight = simplex_search(f, polished.u, tight_step, tight_search);
        polished = newton_polish(f, tight.u, tight.log_lik);
        converged = tight.converged && polished.stationary;
    }

    ModelSearch result;
    result.b = f.b(polished.u);
    result.k = f.k(polished.u);
    result.log_lik = polished.log_lik;
    result.converged = converged;
    result.evaluations = f.evaluations();
    return result;
}

}  // namespace tarnek
