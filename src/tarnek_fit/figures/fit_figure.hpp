#pragma once
// The figure of one data set: above, the observations of both series with
// model 2's fitted curves, their pointwise confidence bands and model 3's
// total; below, model 2's residuals, one panel for each series.

#include <string>
#include <vector>

#include "tarnek_fit/figures/axis_scale.hpp"
#include "tarnek_fit/figures/axis_ticks.hpp"
#include "tarnek_fit/figures/figure_options.hpp"
#include "tarnek_fit/figures/panel_drawing.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/vocabulary.hpp"

namespace tarnek {

struct LegendEntry {
    Point at;  // the left end of its symbol, on the middle line of its text
    std::string label;
    bool line = false;    // a stroke of the series' curve
    bool dashed = false;  // model 3's total
    // A swatch of the shading of these series' bands; none, no swatch.
    std::vector<Series> band_series;
    int marker_type = 0;  // 12 or 13: that series' marker; 0 none
};

// One series' residuals, on a scale of its own.
struct ResidualPanel {
    Series series = Series::c12;
    PanelBox box;
    AxisScale scale;
    AxisTicks ticks;  // both panels' labels leave out the same power of ten
};

// Everything placed, before anything is drawn; the positions of the
// observations follow from the scales by axis_position.
struct FitFigureLayout {
    double width = 252.0;  // points, one column of a journal page
    double height = 0.0;
    std::vector<LegendEntry> legend;
    PanelBox rates;
    std::vector<ResidualPanel> residuals;  // 12C, then 13C
    AxisScale x;                           // shared by every panel
    AxisScale rate;
    AxisTicks x_ticks;
    AxisTicks rate_ticks;
    double y_title_x = 0.0;  // the baseline of the rotated titles
    std::vector<Series> banded;  // the series whose confidence band is drawn
};

FitFigureLayout fit_figure_layout(const DataSetFit& fit, const FigureOptions& options);

// A fixed-size SVG document, or "" for a failed data set.
std::string fit_figure_svg(const DataSetFit& fit, const FigureOptions& options);

}  // namespace tarnek
