#include "tarnek_fit/analysis/inner_maximum.hpp"

#include <cmath>
#include <limits>

#include "core/numeric/real_cubic.hpp"

namespace tarnek {

namespace {

constexpr int polish_steps = 3;

// F(B) = N12 ln Q12 + N13 ln Q13; minus infinity where a sum of squares
// vanishes.
double objective(const SeriesQuadratics& q, double b) {
    const double q12 = q.q12(b), q13 = q.q13(b);
    if (!(q12 > 0.0) || !(q13 > 0.0)) return -std::numeric_limits<double>::infinity();
    return q.n12 * std::log(q12) + q.n13 * std::log(q13);
}

// Whether F(x) <= F(y), with two logarithms rather than four.
bool lower_objective(const SeriesQuadratics& q, double x, double y) {
    const double x12 = q.q12(x), x13 = q.q13(x), y12 = q.q12(y), y13 = q.q13(y);
    if (!(x12 > 0.0) || !(x13 > 0.0)) return true;  // F(x) = -infinity
    if (!(y12 > 0.0) || !(y13 > 0.0)) return false;
    return q.n12 * std::log(x12 / y12) + q.n13 * std::log(x13 / y13) <= 0.0;
}

// Newton steps on F', kept while they lower F' in size: the cubic's root is
// already close, and its coefficients lose what the quadratics' sums lost.
double polish(const SeriesQuadratics& q, double b) {
    const auto derivatives = [&](double x, double& d1, double& d2) {
        const double q12 = q.q12(x), q13 = q.q13(x);
        const double d12 = 2.0 * (q.eh + x * q.hh), d13 = 2.0 * (x * q.gg - q.gr);
        d1 = q.n12 * d12 / q12 + q.n13 * d13 / q13;
        d2 =
            q.n12 * (2.0 * q.hh * q12 - d12 * d12) / (q12 * q12) + q.n13 * (2.0 * q.gg * q13 - d13 * d13) / (q13 * q13);
    };
    double d1 = 0.0, d2 = 0.0;
    derivatives(b, d1, d2);
    for (int step = 0; step < polish_steps && d1 != 0.0; ++step) {
        if (!(d2 > 0.0) || !std::isfinite(d1)) break;
        const double next = b - d1 / d2;
        double n1 = 0.0, n2 = 0.0;
        derivatives(next, n1, n2);
        if (!(std::fabs(n1) < std::fabs(d1))) break;
        b = next;
        d1 = n1;
        d2 = n2;
    }
    return b;
}

InnerMaximum at(const SeriesQuadratics& q, double b) {
    InnerMaximum m;
    m.b = b;
    m.q12 = q.q12(b);
    m.q13 = q.q13(b);
    return m;
}

InnerMaximum one_variance(const SeriesQuadratics& q) {
    const double curvature = q.hh + q.gg;
    InnerMaximum m = at(q, curvature > 0.0 ? (q.gr - q.eh) / curvature : 0.0);
    m.unbounded = !(m.q12 + m.q13 > 0.0);
    return m;
}

// The one real root of a3 B^3 + a2 B^2 + a1 B + a0 (a3 > 0) by Newton steps
// from `near`, when the steps settle and the deflated quadratic has no real
// root; empty otherwise.
std::optional<double> only_root_near(double a3, double a2, double a1, double a0, double near) {
    constexpr int max_steps = 8;
    double x = near;
    for (int step = 0; step < max_steps; ++step) {
        const double p = ((a3 * x + a2) * x + a1) * x + a0;
        const double slope = (3.0 * a3 * x + 2.0 * a2) * x + a1;
        if (!(slope != 0.0) || !std::isfinite(p)) return std::nullopt;
        const double next = x - p / slope;
        const bool settled = std::fabs(next - x) <= 1.0E-13 * (1.0 + std::fabs(x));
        x = next;
        if (settled) {
            // (B - x)(a3 B^2 + c1 B + c0): its discriminant, with a margin
            // for rounding, decides.
            const double c1 = a2 + a3 * x;
            const double c0 = a1 + c1 * x;
            const double discriminant = c1 * c1 - 4.0 * a3 * c0;
            if (discriminant < -1.0E-6 * (c1 * c1 + std::fabs(4.0 * a3 * c0))) return x;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

InnerMaximum two_variances(const SeriesQuadratics& q, RootPolish polishing, std::optional<double> near) {
    const auto [a3, a2, a1, a0] = stationary_cubic(q);
    if (near && a3 > 0.0 && polishing == RootPolish::none) {
        if (const std::optional<double> only = only_root_near(a3, a2, a1, a0, *near)) {
            InnerMaximum m = at(q, *only);
            m.unbounded = !(m.q12 > 0.0) || !(m.q13 > 0.0);
            return m;
        }
    }
    const RealRoots roots = real_cubic_roots(a3, a2, a1, a0);
    double b = 0.0;  // F constant in B when there is no root
    if (roots.count == 1) {
        b = roots.values[0];
    } else if (roots.count > 1) {
        // The lowest and the highest root; with a zero leading coefficient
        // (a quadratic) the lower may be a maximum, and F tells.
        const double low = roots.values[0], high = roots.values[static_cast<std::size_t>(roots.count - 1)];
        b = lower_objective(q, low, high) ? low : high;
    }
    InnerMaximum m = at(q, polishing == RootPolish::newton && std::isfinite(objective(q, b)) ? polish(q, b) : b);
    m.unbounded = !(m.q12 > 0.0) || !(m.q13 > 0.0);
    return m;
}

}  // namespace

std::array<double, 4> stationary_cubic(const SeriesQuadratics& q) {
    // N12 (2 eh + 2 hh B)(rr - 2 gr B + gg B^2) + N13 (2 gg B - 2 gr)(ee + 2 eh B + hh B^2), halved.
    const double a3 = (q.n12 + q.n13) * q.hh * q.gg;
    const double a2 = q.n12 * (q.eh * q.gg - 2.0 * q.hh * q.gr) + q.n13 * (2.0 * q.gg * q.eh - q.gr * q.hh);
    const double a1 = q.n12 * (q.hh * q.rr - 2.0 * q.eh * q.gr) + q.n13 * (q.gg * q.ee - 2.0 * q.gr * q.eh);
    const double a0 = q.n12 * q.eh * q.rr - q.n13 * q.gr * q.ee;
    return {a3, a2, a1, a0};
}

InnerMaximum inner_maximum(LinkedModel model, const SeriesQuadratics& q, RootPolish polish,
                           std::optional<double> near) {
    return model == LinkedModel::one_variance ? one_variance(q) : two_variances(q, polish, near);
}

}  // namespace tarnek
