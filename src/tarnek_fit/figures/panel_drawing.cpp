/*
 * Draws the frame, ticks, marks and axis breaks of a figure's panels, and cuts curves and bands to
 * a panel's rectangle, with y growing downward. The tick functions turn each value into a position
 * with `axis_position` and write to the `SvgWriter` they are given. The clipped drawing functions
 * first pass their points through `clip_polyline` or `clip_polygon`, then hand the writer what
 * remains. Nothing is remembered between calls, so the caller's order decides what lies on top:
 * `draw_axis_break` paints white over the edges and has to come after `draw_frame`.
 */
#include "tarnek_fit/figures/panel_drawing.hpp"

#include <algorithm>
#include <cmath>

namespace tarnek {
namespace {

constexpr Stroke frame_stroke{frame_colour, 0.5, ""};
// A label's baseline sits this far below the middle of its digits.
constexpr double digit_half_height_em = 0.35;
constexpr double marker_radius = 2.3;
// Centre to corner. At 2.9 the triangle covers about 10.9 square points against the circle's 16.6;
// at the circle's radius it would cover about 6.9.
constexpr double triangle_radius = 2.9;

}  // namespace

void draw_frame(SvgWriter& svg, const PanelBox& box) {
    svg.rectangle({box.x, box.y}, box.width, box.height, frame_stroke);
}

void draw_x_ticks(SvgWriter& svg, const PanelBox& box, const AxisScale& scale, const AxisTicks& ticks, bool labelled) {
    const TextStyle style{tick_font_size, TextAnchor::middle, 0.0, "#000000"};
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
        const double x = axis_position(scale, ticks.values[i]);
        // A value without a finite position loses its tick and its label together. Labels are
        // found by the index of their value, so the two lists must run in parallel.
        if (!std::isfinite(x)) continue;
        svg.line({x, box.bottom()}, {x, box.bottom() - tick_length}, frame_stroke);
        if (labelled) svg.text({x, box.bottom() + tick_label_gap + 0.8 * tick_font_size}, ticks.labels[i], style);
    }
}

void draw_y_ticks(SvgWriter& svg, const PanelBox& box, const AxisScale& scale, const AxisTicks& ticks) {
    const TextStyle style{tick_font_size, TextAnchor::end, 0.0, "#000000"};
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
        const double y = axis_position(scale, ticks.values[i]);
        if (!std::isfinite(y)) continue;
        svg.line({box.x, y}, {box.x + tick_length, y}, frame_stroke);
        svg.text({box.x - tick_label_gap, y + digit_half_height_em * tick_font_size}, ticks.labels[i], style);
    }
}

double widest_label(const AxisTicks& ticks, double font_size) {
    double widest = 0.0;
    for (const std::vector<TextRun>& label : ticks.labels) {
        widest = std::max(widest, estimated_text_width(label, font_size));
    }
    return widest;
}

std::vector<std::vector<Point>> clip_polyline(const std::vector<Point>& points, const PanelBox& box) {
    std::vector<std::vector<Point>> pieces;
    bool joined = false;  // the last segment reached its end inside the box
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point p = points[i - 1];
        const Point q = points[i];
        // A segment needs both ends finite, so one bad point removes the segments on either side
        // of it and the next good one starts a new piece.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y)) {
            joined = false;
            continue;
        }
        // The segment p + t (q - p), t in [0, 1], cut by each edge in turn.
        const double dx = q.x - p.x;
        const double dy = q.y - p.y;
        double enter = 0.0;
        double leave = 1.0;
        bool visible = true;
        const double denominators[4] = {-dx, dx, -dy, dy};
        // With x edges at 0 and 10, a level segment from x = -5 to 15 has dx = 20: the left edge
        // gives t = -5 / -20 = 0.25 to enter, the right 15 / 20 = 0.75 to leave, which keeps x
        // from 0 to 10.
        const double numerators[4] = {p.x - box.x, box.right() - p.x, p.y - box.y, box.bottom() - p.y};
        for (int edge = 0; edge < 4 && visible; ++edge) {
            if (denominators[edge] == 0.0) {
                // A segment parallel to this edge never crosses it, so it is wholly on one side;
                // lying exactly on the edge counts as inside.
                visible = numerators[edge] >= 0.0;
                continue;
            }
            const double t = numerators[edge] / denominators[edge];
            if (denominators[edge] < 0.0) {
                if (t > leave) visible = false;
                enter = std::max(enter, t);
            } else {
                if (t < enter) visible = false;
                leave = std::min(leave, t);
            }
        }
        if (!visible || !std::isfinite(enter) || !std::isfinite(leave)) {
            joined = false;
            continue;
        }
        const Point from{p.x + enter * dx, p.y + enter * dy};
        const Point to{p.x + leave * dx, p.y + leave * dy};
        // When the previous segment ended inside and this one starts there, its start is already
        // the last point of the piece. Otherwise a new piece begins, which also guarantees that
        // `pieces.back()` exists.
        if (!(joined && enter == 0.0)) pieces.push_back({from});
        pieces.back().push_back(to);
        // The comparison can be exact: `leave` starts at 1 and changes only when an edge cuts the
        // segment earlier.
        joined = leave == 1.0;
    }
    return pieces;
}

void draw_clipped_polyline(SvgWriter& svg, const std::vector<Point>& points, const PanelBox& box,
                           const Stroke& stroke) {
    for (const std::vector<Point>& piece : clip_polyline(points, box)) svg.polyline(piece, stroke);
}

std::vector<Point> clip_polygon(const std::vector<Point>& points, const PanelBox& box) {
    for (const Point& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    }
    // The box is convex: cut by each edge's half-plane in turn, keeping the
    // inside of it and the crossings. `inside` is >= 0 inside the edge.
    const auto cut = [](const std::vector<Point>& in, auto inside) {
        std::vector<Point> out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const Point p = in[i];
            // The last point is followed by the first, which closes the polygon. An empty input
            // skips the loop, so the remainder by zero is never taken.
            const Point q = in[(i + 1) % in.size()];
            const double dp = inside(p);
            const double dq = inside(q);
            if (dp >= 0.0) out.push_back(p);
            if ((dp >= 0.0) != (dq >= 0.0)) {
                // The signs differ here, so the divisor is not zero. Distances of 3 inside and -1
                // outside give t = 0.75, three quarters of the way from p to q.
                const double t = dp / (dp - dq);
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        return out;
    };
    std::vector<Point> clipped = points;
    clipped = cut(clipped, [&](Point p) { return p.x - box.x; });
    clipped = cut(clipped, [&](Point p) { return box.right() - p.x; });
    clipped = cut(clipped, [&](Point p) { return p.y - box.y; });
    clipped = cut(clipped, [&](Point p) { return box.bottom() - p.y; });
    // Fewer than three corners enclose no area.
    return clipped.size() >= 3 ? clipped : std::vector<Point>{};
}

void draw_clipped_polygon(SvgWriter& svg, const std::vector<Point>& points, const PanelBox& box, std::string_view fill,
                          double opacity) {
    svg.polygon(clip_polygon(points, box), fill, opacity);
}

void draw_observation_marker(SvgWriter& svg, Point at, bool labelled_series, std::string_view colour) {
    if (!labelled_series) {
        svg.circle(at, marker_radius, colour);
        return;
    }
    const double r = triangle_radius;
    svg.polygon({{at.x, at.y - r}, {at.x - 0.866 * r, at.y + 0.5 * r}, {at.x + 0.866 * r, at.y + 0.5 * r}}, colour);
}

void draw_axis_break(SvgWriter& svg, const PanelBox& box, double x) {
    constexpr double half_gap = 1.2;
    constexpr double rise = 2.5;
    for (const double edge : {box.y, box.bottom()}) {
        svg.filled_rectangle({x - half_gap, edge - 1.0}, 2.0 * half_gap, 2.0, "#ffffff");
        for (const double side : {-half_gap, half_gap}) {
            svg.line({x + side - 1.0, edge + rise}, {x + side + 1.0, edge - rise}, frame_stroke);
        }
    }
}

}  // namespace tarnek
