#pragma once
// Model 2's fitted curves of a data set tabulated on a fine grid of
// concentrations, with their pointwise confidence bands.

#include <optional>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/intervals.hpp"
#include "tarnek_fit/results/vocabulary.hpp"

namespace tarnek {

struct CurveTableOptions {
    static constexpr int default_points = 201;

    double level = 0.95;  // of the bands
    // Log-spaced concentrations, as a logarithmic axis draws them.
    bool logarithmic = false;
    int points = default_points;
};

// Evenly spaced from 0 to the largest observed concentration of the two
// series; logarithmic: log-spaced from the smallest positive one to the
// largest, with 0 before them when a concentration is 0. None when no
// concentration is positive, or `points` is below 2.
std::vector<double> table_concentrations(const DataSetFit& fit, const CurveTableOptions& options);

struct CurvePoint {
    double conc = not_a_number;
    double fitted = not_a_number;
    std::optional<ConfidenceInterval> band = std::nullopt;  // none where no band can be formed
};

struct SeriesCurve {
    Series series = Series::c12;
    std::vector<CurvePoint> points;
};

// The 12C series' curve, then the 13C's, at table_concentrations; none for a
// failed data set or one without model 2's curve.
std::vector<SeriesCurve> tabulated_curves(const DataSetFit& fit, const CurveTableOptions& options);

}  // namespace tarnek
