#pragma once
// The concentration axis that every figure of fitted curves shares: linear
// from zero, or logarithmic with zero (and anything below it) drawn at a
// place of its own, left of a break in the axis.

#include <span>

#include "tarnek_fit/figures/axis_scale.hpp"
#include "tarnek_fit/figures/panel_drawing.hpp"

namespace tarnek {

// From the panel's left edge: the place of zero on a logarithmic axis, the
// break, and where the logarithmic part begins.
inline constexpr double zero_offset = 6.0;
inline constexpr double break_offset = 12.0;
inline constexpr double log_offset = 18.0;

// The axis across `box` for the finite concentrations `concs`: with
// `logarithmic` over their positive values, with a place of zero when one of
// them is not positive.
AxisScale concentration_axis(std::span<const double> concs, bool logarithmic, const PanelBox& box);

}  // namespace tarnek
