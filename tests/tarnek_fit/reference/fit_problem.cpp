#include "tarnek_fit/reference/fit_problem.hpp"

#include <cmath>
#include <limits>
#include <numbers>

namespace tarnek::reference {

std::vector<double> shape_values(Shape shape, double k, const std::vector<double>& conc) {
    std::vector<double> g(conc.size());
    for (std::size_t i = 0; i < conc.size(); ++i) {
        const double c = conc[i];
        switch (shape) {
            case Shape::finite_k:
                g[i] = c / (k + c);
                break;
            case Shape::k_to_zero:
                g[i] = c > 0.0 ? 1.0 : 0.0;
                break;
            case Shape::k_to_infinity_linear:
                g[i] = c;
                break;
            case Shape::k_to_infinity_flat:
                g[i] = 0.0;
                break;
        }
    }
    return g;
}

std::vector<Shape> edge_shapes(const FitProblem& problem) {
    if (!problem.held) return {Shape::k_to_zero, Shape::k_to_infinity_linear};
    switch (problem.held->term) {
        case HeldTerm::A:
            return {Shape::k_to_zero, Shape::k_to_infinity_linear};
        case HeldTerm::B:
        case HeldTerm::P:
            return {Shape::k_to_zero, Shape::k_to_infinity_flat};
        case HeldTerm::K:
            return {};
    }
    return {};
}

LinearParameter linear_parameter(const FitProblem& problem) {
    if (!problem.held) return LinearParameter::b;
    if (problem.held->term == HeldTerm::B) return LinearParameter::none;
    if (problem.held->term == HeldTerm::P) return LinearParameter::a;
    return LinearParameter::b;
}

namespace {

double mean(const std::vector<double>& x) {
    double s = 0.0;
    for (double v : x) s += v;
    return x.empty() ? 0.0 : s / static_cast<double>(x.size());
}

std::vector<double> centred(const std::vector<double>& x) {
    const double m = mean(x);
    std::vector<double> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = x[i] - m;
    return out;
}

// The residuals of y after least squares on (1, c).
std::vector<double> line_residuals(const std::vector<double>& y, const std::vector<double>& c) {
    const std::vector<double> yc = centred(y);
    const std::vector<double> cc = centred(c);
    double scc = 0.0, scy = 0.0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        scc += cc[i] * cc[i];
        scy += cc[i] * yc[i];
    }
    const double slope = scc > 0.0 ? scy / scc : 0.0;
    std::vector<double> out(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) out[i] = yc[i] - slope * cc[i];
    return out;
}

}  // namespace

LinearResiduals linear_residuals(const TwoSeriesValues& data, const FitProblem& problem, Shape shape, double k) {
    if (problem.held && problem.held->term == HeldTerm::K) {
        shape = Shape::finite_k;
        k = problem.held->value;
    }
    const std::vector<double> g12 = shape_values(shape, k, data.c12.conc);
    const std::vector<double> g13 = shape_values(shape, k, data.c13.conc);
    const std::vector<double>& r12 = data.c12.rate;
    const std::vector<double>& r13 = data.c13.rate;
    LinearResiduals out;
    out.u = r13;
    out.v = g13;
    if (problem.model == Model::linear_total) {
        // The line a + s c is fitted to r + B g: its residuals are linear in B.
        out.e = line_residuals(r12, data.c12.conc);
        out.h = line_residuals(g12, data.c12.conc);
        return out;
    }
    const HeldTerm held = problem.held ? problem.held->term : HeldTerm::K;
    const double value = problem.held ? problem.held->value : 0.0;
    if (!problem.held || held == HeldTerm::K) {
        // A = mean(r + B g).
        out.e = centred(r12);
        out.h = centred(g12);
    } else if (held == HeldTerm::A) {
        out.e.resize(r12.size());
        for (std::size_t i = 0; i < r12.size(); ++i) out.e[i] = r12[i] - value;
        out.h = g12;
    } else if (held == HeldTerm::B) {
        // Nothing linear is left: t takes no part.
        std::vector<double> y(r12.size());
        for (std::size_t i = 0; i < r12.size(); ++i) y[i] = r12[i] + value * g12[i];
        out.e = centred(y);
        out.h.assign(r12.size(), 0.0);
        for (std::size_t j = 0; j < r13.size(); ++j) out.u[j] = r13[j] - value * g13[j];
        out.v.assign(r13.size(), 0.0);
    } else {
        // B = P A / 100: the 12C mean is A (1 - P g / 100), the 13C mean A P g / 100.
        out.e = r12;
        out.h.resize(r12.size());
        for (std::size_t i = 0; i < r12.size(); ++i) out.h[i] = -(1.0 - value * g12[i] / 100.0);
        for (std::size_t j = 0; j < r13.size(); ++j) out.v[j] = value * g13[j] / 100.0;
    }
    return out;
}

SumsOfSquares sums_of_squares(const LinearResiduals& r, double t) {
    SumsOfSquares q;
    for (std::size_t i = 0; i < r.e.size(); ++i) {
        const double d = r.e[i] + t * r.h[i];
        q.q12 += d * d;
    }
    for (std::size_t j = 0; j < r.u.size(); ++j) {
        const double d = r.u[j] - t * r.v[j];
        q.q13 += d * d;
    }
    return q;
}

double log_likelihood(Model model, int n12, int n13, SumsOfSquares q) {
    constexpr double two_pi = 2.0 * std::numbers::pi;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const auto term = [&](int n, double rss) {
        if (n == 0) return 0.0;
        if (!(rss > 0.0)) return infinity;
        return -0.5 * n * (std::log(two_pi * rss / n) + 1.0);
    };
    if (model == Model::one_variance) return term(n12 + n13, q.q12 + q.q13);
    return term(n12, q.q12) + term(n13, q.q13);
}

}  // namespace tarnek::reference
