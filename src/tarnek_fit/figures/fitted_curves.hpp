#pragma once
// The fitted curves a figure draws, from whichever of a data set's results
// hold them.

#include <optional>
#include <vector>

#include "tarnek_fit/figures/axis_scale.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fitted_curve.hpp"

namespace tarnek {

// Model 2: the 12C series' rate is A - f(c), the 13C series' f(c) =
// B c / (K + c), or at a limit of K the plateau B or the line (B/K) c.
struct Model2Curve {
    double a = 0.0;
    LabelledCurve labelled;
};

// From model 2's fit; none without model 2, or unless A and the curve's
// parameters (B and K, or the limit's B or B/K) are all finite.
std::optional<Model2Curve> model2_curve(const DataSetFit& fit);

// f(c), the rate of the labelled (13C) series, and A - f(c), the 12C's.
double labelled_rate(const Model2Curve& curve, double conc);
double unlabelled_rate(const Model2Curve& curve, double conc);

// The concentrations the curve is drawn at: the grid, and at K -> 0, where
// the plateau begins at once above 0, the smallest positive concentration
// beside a 0 of the grid, so that the step there is drawn upright.
std::vector<double> curve_grid(const Model2Curve& curve, const std::vector<double>& grid);

// Model 3's total production a + s c, when model 3 was fitted.
struct Model3Line {
    double intercept = 0.0;
    double slope = 0.0;
};

std::optional<Model3Line> model3_line(const DataSetFit& fit);

// Concentrations from 0 (a logarithmic axis: from its lowest value) to the
// axis's highest, closely enough spaced for a smooth curve; none when the
// axis shows no positive concentration.
std::vector<double> concentration_grid(const AxisScale& x, int count);

}  // namespace tarnek
