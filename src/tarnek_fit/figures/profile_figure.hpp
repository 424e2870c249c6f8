#pragma once
// The profile likelihood of each of model 2's parameters: one small panel
// per parameter with its curve, the cut-off labelled with its level and the
// interval it gives.

#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/figures/axis_scale.hpp"
#include "tarnek_fit/figures/axis_ticks.hpp"
#include "tarnek_fit/figures/panel_drawing.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// The interval a panel marks. A bound is absent where it is open, or too far
// off to draw: the interval then reaches the panel's edge.
struct MarkedInterval {
    double estimate = 0.0;
    std::optional<double> low = std::nullopt;
    std::optional<double> high = std::nullopt;
};

struct ProfilePanelLayout {
    std::size_t curve = 0;  // index into the data set's profiles
    std::string title;      // the term and its interval, in words for open bounds
    double title_x = 0.0;
    double title_y = 0.0;
    // The term's name as the parameter axis's title, with the power of ten
    // its tick labels leave out and P's unit: "B (×10⁻⁶)", "P (%)".
    std::vector<TextRun> x_title;
    double x_title_y = 0.0;
    // The level the cut-off stands for, "95 %", from the cut-off itself;
    // empty when it is not a usable one.
    std::string level;
    PanelBox box;
    AxisScale x;
    AxisScale y;
    AxisTicks x_ticks;
    AxisTicks y_ticks;
    std::optional<MarkedInterval> interval;  // none without a profile interval of the term
};

struct ProfileFigureLayout {
    double width = 252.0;
    double height = 0.0;
    double y_title_x = 0.0;
    std::vector<ProfilePanelLayout> panels;
};

ProfileFigureLayout profile_figure_layout(const DataSetFit& fit);

// The level of a cut-off q of the chi-square distribution with 1 degree of
// freedom, P(X <= q), as the panels label it: "95 %"; empty for a q that is
// not positive and finite.
std::string cutoff_level_text(double cutoff);

// A fixed-size SVG document, or "" for a failed data set or one without
// profile curves.
std::string profile_figure_svg(const DataSetFit& fit);

}  // namespace tarnek
