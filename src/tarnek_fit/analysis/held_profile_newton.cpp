// The local search over ln K with P held, by Newton's method on the
// profile's exact slope and curvature.

#include <cmath>
#include <optional>

#include "tarnek_fit/analysis/global_k_search.hpp"
#include "tarnek_fit/analysis/held_profile.hpp"

namespace tarnek {

namespace {

// At most so many steps, each halved at most so many times until the
// likelihood does not fall. A step longer than the scan's inner spacing is
// not local: it could leap over a narrow maximum into another's slope.
constexpr int newton_steps = 12;
constexpr int halvings = 4;
constexpr double longest_step = k_scan_inner_spacing;

}  // namespace

// With x = ln K, g = c / (K + c) and u = 1 - g: dg/dx = -g u, du/dx = g u,
// d(g u)/dx = g u (g - u). With P = 100 p held the 12C residuals are
// e + t h, h = -(u + (1 - p) g), and the 13C residuals m - t v, v = p g; so
// h' = v' = -p g u and h'' = v'' = -p g u (g - u). F's slope in x at the
// best t is its partial slope; its curvature is F_xx - F_tx^2 / F_tt.
HeldProfile::Slopes HeldProfile::held_p_slopes(const Shape& shape, double p, const Work& w, double t) const {
    double q12 = within12_, q13 = within13_;
    double a12 = 0.0, x12 = 0.0, aa12 = 0.0, xx12 = 0.0, ax12 = 0.0;  // Q12's partials in t and x, halved
    double a13 = 0.0, x13 = 0.0, aa13 = 0.0, xx13 = 0.0, ax13 = 0.0;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const Level& level = levels_[i];
        const double gu = shape.g[i] * shape.u[i];
        const double d1 = -p * gu, d2 = d1 * (shape.g[i] - shape.u[i]);
        const double h = w.h[i], v = w.v[i];
        const double r = w.e[i] + t * h, s = level.m13 - t * v;
        q12 += level.n12 * r * r;
        q13 += level.n13 * s * s;
        a12 += level.n12 * r * h;
        x12 += level.n12 * r * t * d1;
        aa12 += level.n12 * h * h;
        xx12 += level.n12 * (t * d1 * t * d1 + r * t * d2);
        ax12 += level.n12 * (t * d1 * h + r * d1);
        a13 -= level.n13 * s * v;
        x13 -= level.n13 * s * t * d1;
        aa13 += level.n13 * v * v;
        xx13 += level.n13 * (t * d1 * t * d1 - s * t * d2);
        ax13 += level.n13 * (t * d1 * v - s * d1);
    }
    // F's partials: n (Q_ab / Q - Q_a Q_b / Q^2) with Q's partials twice the sums.
    const auto second = [](double n, double q, double ab, double a, double b) {
        return n * (2.0 * ab / q - 4.0 * a * b / (q * q));
    };
    const double f_x = n12_ * 2.0 * x12 / q12 + n13_ * 2.0 * x13 / q13;
    const double f_aa = second(n12_, q12, aa12, a12, a12) + second(n13_, q13, aa13, a13, a13);
    const double f_xx = second(n12_, q12, xx12, x12, x12) + second(n13_, q13, xx13, x13, x13);
    const double f_ax = second(n12_, q12, ax12, a12, x12) + second(n13_, q13, ax13, a13, x13);
    Slopes out;
    out.first = f_x;
    out.second = f_aa > 0.0 ? f_xx - f_ax * f_ax / f_aa : -1.0;
    return out;
}

std::optional<double> HeldProfile::newton_near_p(double value, double& log_k, int bits, Work& w, Shape& shape,
                                                 HeldMaximum& best) const {
    const double p = value / 100.0;
    std::optional<double> inner;
    const auto exact = [&](double x) {
        fill_shape(x, shape);
        const HeldMaximum m = at_k(Profiled::P, value, shape, w, inner);
        inner = m.inner;
        if (m.log_lik > best.log_lik) best = m;
        return m;
    };
    double x = log_k;
    HeldMaximum here = exact(x);
    for (int step = 0; step < newton_steps; ++step) {
        if (!std::isfinite(here.log_lik)) return std::nullopt;
        const Slopes slopes = held_p_slopes(shape, p, w, here.inner);
        if (!(slopes.second > 0.0) || !std::isfinite(slopes.first)) return std::nullopt;
        double move = -slopes.first / slopes.second;
        if (!std::isfinite(move)) return std::nullopt;
        if (!(std::fabs(move) <= longest_step)) return std::nullopt;
        if (std::fabs(move) <= std::ldexp(1.0 + std::fabs(x), -bits)) return x;
        bool rose = false;
        for (int h = 0; h < halvings && !rose; ++h, move *= 0.5) {
            const HeldMaximum next = exact(x + move);
            if (next.log_lik >= here.log_lik) {
                rose = true;
                x += move;
                here = next;
                log_k = x;
            }
        }
        // The last point tried is the one accepted: `w` and `shape` hold its terms.
        if (!rose) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tarnek
