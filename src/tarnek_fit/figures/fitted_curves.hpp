#pragma once
// The fitted curves a figure draws, from whichever of a data set's results
// hold them; model 2's with their bands come from the curves room.

#include <optional>
#include <vector>

#include "tarnek_fit/curves/model2_bands.hpp"
#include "tarnek_fit/figures/axis_scale.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// The concentrations model 2's curves are drawn at: the grid, and at K -> 0,
// where the plateau begins at once above 0, the smallest positive
// concentration beside a 0 of the grid, so that the step there is drawn
// upright.
std::vector<double> curve_grid(const Model2Curves& curves, const std::vector<double>& grid);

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
