#include "tarnek_fit/figures/fitted_curves.hpp"

#include <cmath>
#include <string_view>

namespace tarnek {
namespace {

template <class Pairs>
std::optional<double> find_value(const Pairs& pairs, std::string_view term) {
    for (const auto& [name, value] : pairs) {
        if (name == term) return value;
    }
    return std::nullopt;
}

std::optional<double> find_estimate(const DataSetFit& fit, std::string_view term) {
    const Estimate* e = fit.estimate(term);
    return e ? std::optional<double>(e->estimate) : std::nullopt;
}

}  // namespace

std::optional<Model2Curve> model2_curve(const DataSetFit& fit) {
    std::optional<double> a = find_estimate(fit, "A");
    std::optional<double> b = find_estimate(fit, "B");
    std::optional<double> k = find_estimate(fit, "K");
    if ((!a || !b || !k) && fit.model2) {
        a = find_value(fit.model2->parameters, "A");
        b = find_value(fit.model2->parameters, "B");
        k = find_value(fit.model2->parameters, "K");
    }
    if (!a || !b || !k || !std::isfinite(*a) || !std::isfinite(*b) || !std::isfinite(*k)) return std::nullopt;
    return Model2Curve{*a, *b, *k};
}

double labelled_rate(const Model2Curve& curve, double conc) { return curve.b * conc / (curve.k + conc); }

std::optional<Model3Line> model3_line(const DataSetFit& fit) {
    if (!fit.model3 || !std::isfinite(fit.intercept) || !std::isfinite(fit.slope)) return std::nullopt;
    return Model3Line{fit.intercept, fit.slope};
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
