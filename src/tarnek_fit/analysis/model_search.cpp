#include "tarnek_fit/analysis/model_search.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace tarnek {

namespace {

// What stands in for a likelihood that cannot be computed.
constexpr double unattainable = std::numeric_limits<double>::max();

// The step of u for the differences of the gradient that give the Newton
// steps' second derivatives; where the steps do not settle (a peak narrower
// than the step, beside a series fitted nearly exactly), again from where
// they ended with the step this much smaller, down to `finest_hessian_step`.
constexpr double hessian_step = 1.0E-4;
constexpr double hessian_step_ratio = 1.0E-2;
constexpr double finest_hessian_step = 1.0E-8;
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

// Newton steps on the log-likelihood, each halved until the likelihood does
// not fall; the second derivatives by central differences of the gradient.
Polished newton_polish(ScaledLikelihood& f, Point u, double best, double difference_step) {
    bool stationary = false;
    for (int step = 0; step < max_newton_steps && f.inside(u) && best > -unattainable; ++step) {
        const Point g = f.gradient(u);
        std::array<double, 4> h{};  // of -l, row-major
        for (int j = 0; j < 2; ++j) {
            Point up = u, down = u;
            up[j] += difference_step;
            down[j] -= difference_step;
            const Point gu = f.gradient(up);
            const Point gd = f.gradient(down);
            for (int i = 0; i < 2; ++i) h[i * 2 + j] = -(gu[i] - gd[i]) / (2.0 * difference_step);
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

ModelSearch polish_model(LinkedModel model, ProfileLikelihood& likelihood, const SearchStart& start, double log_k_low,
                         double log_k_high) {
    ScaledLikelihood f(model, likelihood, start.b_scale, log_k_low, log_k_high);
    const Point u0{start.b / start.b_scale, std::log(start.k)};
    Polished polished = newton_polish(f, u0, f.log_lik(u0), hessian_step);
    for (double step = hessian_step * hessian_step_ratio; !polished.stationary && step >= finest_hessian_step;
         step *= hessian_step_ratio)
        polished = newton_polish(f, polished.u, polished.log_lik, step);
    ModelSearch result;
    result.b = f.b(polished.u);
    result.k = f.k(polished.u);
    result.log_lik = polished.log_lik;
    result.converged = polished.stationary;
    result.evaluations = f.evaluations();
    return result;
}

}  // namespace tarnek
