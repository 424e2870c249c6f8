#include "tarnek_fit/figures/fitted_curves.hpp"

#include <cmath>

namespace tarnek {

std::optional<Model2Curve> model2_curve(const DataSetFit& fit) {
    if (!fit.model2) return std::nullopt;
    const Model2Parameters& p = fit.model2->parameters;
    if (!std::isfinite(p.a) || !std::isfinite(p.b) || !std::isfinite(p.k)) return std::nullopt;
    return Model2Curve{p.a, p.b, p.k};
}

double labelled_rate(const Model2Curve& curve, double conc) { return curve.b * conc / (curve.k + conc); }

std::optional<Model3Line> model3_line(const DataSetFit& fit) {
    if (!fit.model3) return std::nullopt;
    const Model3Parameters& p = fit.model3->parameters;
    if (!std::isfinite(p.intercept) || !std::isfinite(p.slope)) return std::nullopt;
    return Model3Line{p.intercept, p.slope};
}

std::vector<double> concentration_grid(const AxisScale& x, int count) {
    std::vector<double> grid;
    if (count < 2 || !(x.high > 0.0)) return grid;
    if (x.logarithmic) {
        const double low = std::log10(x.low);
        const double high = std::log10(x.high);
        for (int i = 0; i < count; ++i) grid.push_back(std::pow(10.0, low + (high - low) * i / (count - 1)));
    } else {
        for (int i = 0; i < count; ++i) grid.push_back(x.high * i / (count - 1));
    }
    return grid;
}

}  // namespace tarnek
