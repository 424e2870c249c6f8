#pragma once
// A small Nelder-Mead simplex search in two dimensions, restarted from its
// best point until a restart no longer improves it: the polish of the grid's
// best cells.

#include <array>
#include <functional>

namespace tarnek::reference {

using Point2 = std::array<double, 2>;

struct Minimum2 {
    Point2 x{};
    double value = 0.0;
    int evaluations = 0;
};

// Minimises f from x0 with first steps `step` along each axis.
Minimum2 nelder_mead(const std::function<double(const Point2&)>& f, Point2 x0, Point2 step);

// Maximises f over [a, b] by golden sections until the bracket stops shrinking.
struct Maximum1 {
    double x = 0.0;
    double value = 0.0;
};
Maximum1 golden_maximum(const std::function<double(double)>& f, double a, double b);

}  // namespace tarnek::reference
