/*
 * Two independent searches that see the function only through its values. The simplex search works
 * in runs: one_run moves three vertices until they agree or its evaluations run out, and
 * nelder_mead starts it again from the best point with ever smaller steps, adding up the
 * evaluations. The golden-section search narrows a bracket in one dimension, and finds the highest
 * point for certain only if the function has a single peak there.
 */
#include "tarnek_fit/reference/nelder_mead.hpp"

#include <algorithm>
#include <cmath>

namespace tarnek::reference {

namespace {

// Tested only between moves, so a run can pass it by up to three evaluations when a move ends in a
// shrink.
constexpr int max_evaluations_per_run = 1500;
constexpr int max_restarts = 6;

struct Vertex {
    Point2 x;
    double f;
};

// The point at t on the line through both: 0 is `from`, 1 is `to`, and a t above 1 goes beyond
// `to`.
Point2 along(const Point2& from, const Point2& to, double t) {
    return {from[0] + t * (to[0] - from[0]), from[1] + t * (to[1] - from[1])};
}

Minimum2 one_run(const std::function<double(const Point2&)>& f, Point2 x0, Point2 step) {
    int evaluations = 0;
    auto eval = [&](const Point2& x) {
        ++evaluations;
        const double v = f(x);
        // NaN compares false with everything and would break the ordering the sort needs; as
        // HUGE_VAL it is simply the worst vertex.
        return std::isnan(v) ? HUGE_VAL : v;
    };
    std::array<Vertex, 3> s{{{x0, eval(x0)}, {{x0[0] + step[0], x0[1]}, 0.0}, {{x0[0], x0[1] + step[1]}, 0.0}}};
    s[1].f = eval(s[1].x);
    s[2].f = eval(s[2].x);
    while (evaluations < max_evaluations_per_run) {
        std::sort(s.begin(), s.end(), [](const Vertex& a, const Vertex& b) { return a.f < b.f; });
        const double spread = s[2].f - s[0].f;
        const bool flat = spread <= 1e-15 * (std::fabs(s[0].f) + 1.0);
        const bool small = std::max(std::fabs(s[2].x[0] - s[0].x[0]), std::fabs(s[1].x[0] - s[0].x[0])) <=
                               1e-13 * (std::fabs(s[0].x[0]) + 1e-300) &&
                           std::max(std::fabs(s[2].x[1] - s[0].x[1]), std::fabs(s[1].x[1] - s[0].x[1])) <=
                               1e-13 * (std::fabs(s[0].x[1]) + 1e-300);
        // Equal values or a tiny simplex end the run at once; values that are merely level to
        // rounding do so only after 200 evaluations.
        if ((flat && spread == 0.0) || small || (flat && evaluations > 200)) break;
        const Point2 centroid = along(s[0].x, s[1].x, 0.5);
        // Measured from the worst vertex through the centroid of the other two: 2 reflects, 3
        // expands, 1.5 contracts on the far side and 0.5 on the near side.
        const Point2 reflected = along(s[2].x, centroid, 2.0);
        const double fr = eval(reflected);
        if (fr < s[0].f) {
            const Point2 expanded = along(s[2].x, centroid, 3.0);
            const double fe = eval(expanded);
            s[2] = fe < fr ? Vertex{expanded, fe} : Vertex{reflected, fr};
        } else if (fr < s[1].f) {
            s[2] = Vertex{reflected, fr};
        } else {
            const bool outside = fr < s[2].f;
            const Point2 contracted = outside ? along(s[2].x, centroid, 1.5) : along(s[2].x, centroid, 0.5);
            const double fc = eval(contracted);
            if (fc < std::min(fr, s[2].f)) {
                s[2] = Vertex{contracted, fc};
            } else {
                // No trial point helped, so both other vertices move halfway to the best, which
                // keeps its value.
                for (int i = 1; i < 3; ++i) {
                    s[i].x = along(s[0].x, s[i].x, 0.5);
                    s[i].f = eval(s[i].x);
                }
            }
        }
    }
    const Vertex& best =
        *std::min_element(s.begin(), s.end(), [](const Vertex& a, const Vertex& b) { return a.f < b.f; });
    return Minimum2{best.x, best.f, evaluations};
}

}  // namespace

Minimum2 nelder_mead(const std::function<double(const Point2&)>& f, Point2 x0, Point2 step) {
    Minimum2 best = one_run(f, x0, step);
    int evaluations = best.evaluations;
    // Each restart starts a fresh simplex, smaller than the first, at the best point.
    for (int restart = 0; restart < max_restarts; ++restart) {
        for (double& s : step) s *= 0.1;
        const Minimum2 next = one_run(f, best.x, step);
        evaluations += next.evaluations;
        // Any gain is kept, but only one above rounding level earns another restart.
        const bool improved = next.value < best.value - 1e-14 * (std::fabs(best.value) + 1.0);
        if (next.value < best.value) best = next;
        if (!improved) break;
    }
    best.evaluations = evaluations;
    return best;
}

Maximum1 golden_maximum(const std::function<double(double)>& f, double a, double b) {
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
    double f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 200; ++i) {
        if (f1 >= f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - ratio * (b - a);
            if (x1 == x2 || x1 <= a) break;
            f1 = f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + ratio * (b - a);
            if (x1 == x2 || x2 >= b) break;
            f2 = f(x2);
        }
    }
    return f1 >= f2 ? Maximum1{x1, f1} : Maximum1{x2, f2};
}

}  // namespace tarnek::reference
