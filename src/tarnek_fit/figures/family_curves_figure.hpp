#pragma once
// The fitted curves of a family of data sets drawn together: each data
// set's observations with model 2's curves (13C f, 12C A - f) in a colour of
// its own, on one pair of axes. More data sets than there are colours would
// tangle there: each gets a small panel of its own instead, every panel on
// the same scales.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "tarnek_fit/figures/axis_scale.hpp"
#include "tarnek_fit/figures/axis_ticks.hpp"
#include "tarnek_fit/figures/family_figure_member.hpp"
#include "tarnek_fit/figures/figure_options.hpp"
#include "tarnek_fit/figures/panel_drawing.hpp"

namespace tarnek {

// The most data sets drawn on one pair of axes, one colour each.
inline constexpr std::size_t most_overlaid = 8;

struct FamilyLegendEntry {
    Point at;  // the left end of its symbol, on the middle line of its text
    std::string label;
    std::string colour;
    bool line = false;    // a data set's: a stroke of its colour
    int marker_type = 0;  // a series': 12 or 13, its marker
};

struct FamilyCurvesPanel {
    PanelBox box;
    std::vector<std::size_t> members;  // into the family's members: those drawn in it
    std::string title;                 // a small panel's data set; empty on one pair of axes
    AxisScale x;
    AxisScale rate;
    bool x_labels = true;  // its ticks labelled: only where no panel stands below it
    bool y_labels = true;  // only in the first column
};

struct FamilyCurvesLayout {
    double width = 252.0;
    double height = 0.0;
    bool small_multiples = false;
    std::vector<FamilyLegendEntry> legend;
    std::vector<FamilyCurvesPanel> panels;
    AxisTicks x_ticks;  // the same in every panel
    AxisTicks rate_ticks;
    double y_title_x = 0.0;
    std::vector<TextRun> x_title;
    std::vector<TextRun> y_title;
    // Below the panels: the data sets that could not be drawn.
    std::vector<std::string> caption;
    double caption_y = 0.0;
};

// The colour of the data set drawn `index`-th on one pair of axes.
std::string_view family_colour(std::size_t index);

FamilyCurvesLayout family_curves_layout(std::span<const FamilyFigureMember> members, const FigureOptions& options);

// A fixed-size SVG document, titled with the family's name.
std::string family_curves_svg(const std::string& family, std::span<const FamilyFigureMember> members,
                              const FigureOptions& options);

}  // namespace tarnek
