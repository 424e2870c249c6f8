#pragma once
// The fitted curves a figure draws, from whichever of a data set's results
// hold them.

#include <optional>
#include <vector>

#include "tarnek_fit/figures/axis_scale.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// Model 2: the 12C series' rate is A - f(c), the 13C series' f(c) = B c / (K + c).
struct Model2Curve {
    double a = 0.0;
    double b = 0.0;
    double k = 0.0;
};

// From model 2's parameters; none without model 2, or unless A, B and K are
// all finite.
std::optional<Model2Curve> model2_curve(const DataSetFit& fit);

// f(c), the rate of the labelled (13C) series.
double labelled_rate(const Model2Curve& curve, double conc);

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
