#pragma once
// What every panel of a figure has: a frame, ticks with labels along its
// axes, axis titles, and a break that sets a place of zero apart.

#include <vector>

#include "tarnek_fit/figures/axis_scale.hpp"
#include "tarnek_fit/figures/axis_ticks.hpp"
#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek {

// A panel's plotting area in the figure's points, y downward.
struct PanelBox {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
};

inline constexpr double tick_font_size = 6.5;
inline constexpr double title_font_size = 7.5;
inline constexpr double tick_length = 3.0;
// Between a tick label and the edge of the panel it labels.
inline constexpr double tick_label_gap = 2.0;
inline constexpr std::string_view frame_colour = "#000000";

void draw_frame(SvgWriter& svg, const PanelBox& box);

// Ticks inward from the bottom edge; with labels below it when asked.
void draw_x_ticks(SvgWriter& svg, const PanelBox& box, const AxisScale& scale, const AxisTicks& ticks, bool labelled);

// Ticks inward from the left edge, labels to the left of it.
void draw_y_ticks(SvgWriter& svg, const PanelBox& box, const AxisScale& scale, const AxisTicks& ticks);

// The widest label of a vertical axis's ticks.
double widest_label(const AxisTicks& ticks, double font_size);

// The parts of a line through `points` that lie inside the box: a curve that
// leaves a panel is cut at its edge, and points that are not finite break it.
std::vector<std::vector<Point>> clip_polyline(const std::vector<Point>& points, const PanelBox& box);

void draw_clipped_polyline(SvgWriter& svg, const std::vector<Point>& points, const PanelBox& box, const Stroke& stroke);

// The part of a polygon (a band) that lies inside the box, cut along its
// edges; empty when none does, or a point is not finite.
std::vector<Point> clip_polygon(const std::vector<Point>& points, const PanelBox& box);

void draw_clipped_polygon(SvgWriter& svg, const std::vector<Point>& points, const PanelBox& box, std::string_view fill,
                          double opacity);

// An observation's mark: a circle for the 12C series, a triangle pointing
// up for the 13C series, centred on `at`.
void draw_observation_marker(SvgWriter& svg, Point at, bool labelled_series, std::string_view colour);

// Two slanted strokes across the top and bottom edges at `x`, the edges
// interrupted between them.
void draw_axis_break(SvgWriter& svg, const PanelBox& box, double x);

}  // namespace tarnek
