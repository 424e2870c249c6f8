/*
 * Supplies what a figure needs to draw its curves: the concentrations to evaluate them at, and
 * model 3's line if both of its parameters are finite.
 */
#include "tarnek_fit/figures/fitted_curves.hpp"

#include <cmath>
#include <limits>

namespace tarnek {

std::vector<double> curve_grid(const Model2Curves& curves, const std::vector<double>& grid) {
    std::vector<double> out = grid;
    if (curves.labelled.limit == KLimit::zero && !out.empty() && out.front() == 0.0)
        out.insert(out.begin() + 1, std::numeric_limits<double>::denorm_min());
    return out;
}

std::optional<Model3Line> model3_line(const DataSetFit& fit) {
    if (!fit.model3) return std::nullopt;
    const Model3Parameters& p = fit.model3->parameters;
    if (!std::isfinite(p.intercept) || !std::isfinite(p.slope)) return std::nullopt;
    return Model3Line{p.intercept, p.slope};
}

std::vector<double> concentration_grid(const AxisScale& x, int count) {
    std::vector<double> grid;
    // Two points are the least, since count - 1 divides below; the negated comparison also turns
    // away a NaN.
    if (count < 2 || !(x.high > 0.0)) return grid;
    if (x.logarithmic) {
        const double low = std::log10(x.low);
        const double high = std::log10(x.high);
        for (int i = 0; i < count; ++i) grid.push_back(std::pow(10.0, low + (high - low) * i / (count - 1)));
    } else {
        // Both ends are included: count 5 and high 8 give 0, 2, 4, 6, 8.
        for (int i = 0; i < count; ++i) grid.push_back(x.high * i / (count - 1));
    }
    return grid;
}

}  // namespace tarnek
