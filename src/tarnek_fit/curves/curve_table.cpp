/*
 * Tabulates model 2's two fitted curves. One grid of concentrations is derived from the fit's
 * residuals, and both series are evaluated on that same grid, point by point, for their rate and
 * confidence band. Without a fitted curve the grid is not built at all.
 */
#include "tarnek_fit/curves/curve_table.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tarnek_fit/curves/model2_bands.hpp"

namespace tarnek {
namespace {

bool in_a_series(const Residual& r) { return (r.type == 12 || r.type == 13) && std::isfinite(r.conc); }

// The ends are the observed values themselves, not a rounding of them.
std::vector<double> spaced(double low, double high, int count, bool logarithmic) {
    std::vector<double> out;
    const double from = logarithmic ? std::log(low) : low;
    const double to = logarithmic ? std::log(high) : high;
    for (int i = 0; i < count; ++i) {
        // Dividing by count - 1 needs a count of at least 2, which table_concentrations checks
        // first. From 0 to 10 with 5 points the step is 2.5.
        const double t = from + (to - from) * static_cast<double>(i) / static_cast<double>(count - 1);
        out.push_back(logarithmic ? std::exp(t) : t);
    }
    out.front() = low;
    out.back() = high;
    return out;
}

}  // namespace

std::vector<double> table_concentrations(const DataSetFit& fit, const CurveTableOptions& options) {
    double smallest_positive = std::numeric_limits<double>::infinity();
    double largest = 0.0;
    bool zero = false;
    for (const Residual& r : fit.residuals) {
        if (!in_a_series(r)) continue;
        if (r.conc > 0.0) {
            smallest_positive = std::min(smallest_positive, r.conc);
            largest = std::max(largest, r.conc);
        } else {
            // A finite concentration that is not positive counts as a zero, a negative one
            // included.
            zero = true;
        }
    }
    if (options.points < 2 || !(largest > 0.0)) return {};
    if (!options.logarithmic) return spaced(0.0, largest, options.points, false);
    // One distinct positive concentration leaves no logarithmic range to divide: spacing it would
    // repeat the same value `points` times.
    if (smallest_positive == largest) return zero ? std::vector<double>{0.0, largest} : std::vector<double>{largest};
    std::vector<double> out = spaced(smallest_positive, largest, options.points, true);
    // The zero comes on top of the spaced points: three points from 1 to 100 become 0, 1, 10, 100.
    if (zero) out.insert(out.begin(), 0.0);
    return out;
}

std::vector<SeriesCurve> tabulated_curves(const DataSetFit& fit, const CurveTableOptions& options) {
    const std::optional<Model2Curves> curves = model2_curves(fit, options.level);
    if (!curves) return {};
    const std::vector<double> concs = table_concentrations(fit, options);
    std::vector<SeriesCurve> out;
    // An empty grid still gives both curves, each without points.
    for (const Series series : {Series::c12, Series::c13}) {
        SeriesCurve& curve = out.emplace_back();
        curve.series = series;
        for (const double c : concs)
            curve.points.push_back({c, curve_rate(*curves, series, c), confidence_band(*curves, series, c)});
    }
    return out;
}

}  // namespace tarnek
