#pragma once
// Brent's search for a maximum within a bracket, in the bracket's own
// coordinate: the search settles its bits relative to the bracket's width,
// not to the size of the value, so that a maximum far from 0 (a total A of
// 20 known to 1E-3) is found as finely as one near it.

#include <cmath>
#include <cstdint>
#include <utility>

#include <boost/math/tools/minima.hpp>

namespace tarnek {

// The x in [low, high] where f is highest, and f there: `bits` of the
// bracket's half-width settled, in at most `steps` steps.
template <class F>
std::pair<double, double> bracketed_maximum(F f, double low, double high, int bits, std::uintmax_t steps) {
    const double middle = 0.5 * (low + high), half = 0.5 * (high - low);
    const auto at = [&](double u) { return middle + half * u; };
    const auto found =
        boost::math::tools::brent_find_minima([&](double u) { return -f(at(u)); }, -1.0, 1.0, bits, steps);
    return {at(found.first), -found.second};
}

// The same search begun at `start` inside [low, high], where a scan saw f
// highest. Boost's search begins at a point of its own choosing, and when f
// has another, lower maximum in the bracket it may climb that one and never
// come back to the scan's peak (a narrow peak beside the bracket's end is
// easily lost so). Begun at the peak, the search only ever keeps a higher
// point than the one it holds, so it ends at least as high as `start` and on
// a local maximum about it. Brent's steps as his own: parabolic through the
// three best points when the parabola falls well inside the bracket, a
// golden section of the larger part otherwise.
template <class F>
std::pair<double, double> bracketed_maximum_from(F f, double low, double start, double high, int bits,
                                                 std::uintmax_t steps) {
    const double middle = 0.5 * (low + high), half = 0.5 * (high - low);
    if (!(half > 0.0)) return {start, f(start)};
    const auto at = [&](double u) { return middle + half * u; };
    const auto g = [&](double u) { return -f(at(u)); };  // minimised
    constexpr double golden = 0.3819660112501051;        // (3 - sqrt 5) / 2
    const double tolerance = std::ldexp(1.0, 1 - bits);
    double a = -1.0, b = 1.0;
    double x = std::fmin(1.0, std::fmax(-1.0, (start - middle) / half));
    double w = x, v = x;
    double fx = g(x), fw = fx, fv = fx;
    double d = 0.0, e = 0.0;
    for (std::uintmax_t step = 0; step < steps; ++step) {
        const double mid = 0.5 * (a + b);
        const double tol1 = tolerance * std::fabs(x) + tolerance / 4.0, tol2 = 2.0 * tol1;
        if (std::fabs(x - mid) <= tol2 - 0.5 * (b - a)) break;
        bool golden_step = true;
        if (std::fabs(e) > tol1) {
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0) p = -p;
            q = std::fabs(q);
            const double previous = e;
            e = d;
            if (std::fabs(p) < std::fabs(0.5 * q * previous) && p > q * (a - x) && p < q * (b - x)) {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2) d = mid > x ? tol1 : -tol1;
                golden_step = false;
            }
        }
        if (golden_step) {
            e = x >= mid ? a - x : b - x;
            d = golden * e;
        }
        const double u = std::fabs(d) >= tol1 ? x + d : x + (d > 0.0 ? tol1 : -tol1);
        const double fu = g(u);
        if (fu <= fx) {
            (u >= x ? a : b) = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            (u < x ? a : b) = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    return {at(x), -fx};
}

}  // namespace tarnek
