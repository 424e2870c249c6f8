/*
 * Lays out and draws the profile curves of one data set's fit, two panels to a row, each with its
 * cut-off line, its interval as a bar at that level and its estimate on the zero line.
 * `profile_figure_layout` works out the boxes, axes, ticks and texts without drawing;
 * `profile_figure_svg` then passes each panel to `draw_panel` along with its curve. A panel holds
 * its curve's index rather than its points, so the layout must be used with the fit it was made
 * from. Bounds that are absent or cannot be drawn are treated alike, as open ends.
 */
#include "tarnek_fit/figures/profile_figure.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "tarnek_fit/figures/palette.hpp"
#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek {
namespace {

constexpr double figure_width = 252.0;
constexpr int columns = 2;
constexpr double outer_margin = 4.0;
constexpr double right_margin = 8.0;
constexpr double cell_title_height = 12.0;
constexpr double panel_height = 62.0;
// The tick labels and the parameter's title below each panel.
constexpr double cell_bottom = 24.0;
constexpr double x_title_below = 16.5;
constexpr double level_font_size = 6.0;
constexpr double cell_gap = 6.0;
constexpr double ascent_em = 0.75;
constexpr double bar_width = 1.6;
constexpr double arrow_length = 4.0;
constexpr double title_size = 7.0;
// 2 (l_hat - l_p): twice the fall of the profile log-likelihood from its maximum.
constexpr std::string_view y_title = "Profile deviance";

// The limit lies well below the largest double, so that the difference of two accepted values, at
// most 2e300, cannot overflow to infinity.
bool drawable(double x) { return std::isfinite(x) && std::fabs(x) <= 1e300; }

// Four significant digits, trailing zeros dropped: 0.51234 becomes "0.5123" and 0.5 stays "0.5".
std::string bound_text(double x) { return fmt::format("{:.4g}", x); }

// P is a percentage; the other terms are in the data's own units.
std::string unit_of(Term term) { return term == Term::P ? "%" : ""; }

// A bound that is present but not drawable is dropped, so the title and the bar both show that
// side as open.
std::optional<double> drawable_bound(const std::optional<double>& bound) {
    return bound && drawable(*bound) ? bound : std::nullopt;
}

// Empty when the fit has no estimates, the term has no profile, or its estimate cannot be drawn.
// An interval open on both sides is still an interval, which `panel_title` tells apart from none.
std::optional<MarkedInterval> marked_interval(const DataSetFit& fit, Term term) {
    if (!fit.estimates) return std::nullopt;
    const Estimate& e = fit.estimates->terms[term];
    if (!e.profile || !drawable(e.estimate)) return std::nullopt;
    return MarkedInterval{e.estimate, drawable_bound(e.profile->low), drawable_bound(e.profile->high)};
}

// "0.512 ≤ K ≤ 3.4"; an open bound has no number: "K ≥ 0.512".
std::string panel_title(Term term, const std::optional<MarkedInterval>& interval) {
    const std::string symbol(name(term));
    if (!interval) return symbol;
    if (!interval->low && !interval->high) return symbol + ": not bounded";
    if (!interval->low) return symbol + " \u2264 " + bound_text(*interval->high);
    if (!interval->high) return symbol + " \u2265 " + bound_text(*interval->low);
    return bound_text(*interval->low) + " \u2264 " + symbol + " \u2264 " + bound_text(*interval->high);
}

Interval parameter_span(const ProfileCurve& curve, const std::optional<MarkedInterval>& interval) {
    std::vector<double> values;
    for (const auto& [theta, drop] : curve.points) {
        // A point with no drawable deviance leaves a gap in the curve, so its parameter value does
        // not widen the axis.
        if (drawable(drop)) values.push_back(theta);
    }
    if (interval) {
        // The estimate and the bounds need not be among the curve's points, so they are added to
        // keep them on the axis.
        values.push_back(interval->estimate);
        if (interval->low) values.push_back(*interval->low);
        if (interval->high) values.push_back(*interval->high);
    }
    return linear_span(values, 0.04);
}

// From zero (or the lowest point, a little below it from rounding) to a
// little above the cut-off: where the curve crosses it is what matters, and
// its steep rise far beyond would flatten the rest.
Interval drop_span(const ProfileCurve& curve) {
    double low = 0.0;
    double high = 0.0;
    for (const auto& [theta, drop] : curve.points) {
        if (!drawable(theta) || !drawable(drop)) continue;
        low = std::min(low, drop);
        high = std::max(high, drop);
    }
    // With a cut-off of 4 the top lies between 5 and 10: a curve reaching only 2 still gets 5,
    // which leaves the cut-off line in view, one reaching 7 keeps 7, and one reaching 50 is cut at
    // 10. Without a positive cut-off the curve's own maximum stands.
    if (drawable(curve.cutoff) && curve.cutoff > 0.0) high = std::clamp(high, 1.25 * curve.cutoff, 2.5 * curve.cutoff);
    const double ends[] = {low, high};
    return linear_span(ends, 0.04);
}

void draw_interval(SvgWriter& svg, const ProfilePanelLayout& panel, double cutoff) {
    // The caller must have checked that there is an interval.
    const MarkedInterval& interval = *panel.interval;
    const PanelBox& box = panel.box;
    const double level = axis_position(panel.y, cutoff);
    const double zero = axis_position(panel.y, 0.0);
    const Stroke drop{palette::blue, 0.5, "1 1"};
    // An open side stops one arrow length short of the edge, so that the arrow's tip, drawn
    // outward from here, ends exactly on it.
    const double from = interval.low ? axis_position(panel.x, *interval.low) : box.x + arrow_length;
    const double to = interval.high ? axis_position(panel.x, *interval.high) : box.right() - arrow_length;
    // `zero` is not tested here: clipping drops a line with an end that is not finite, and the
    // estimate's circle has its own test.
    if (!std::isfinite(level) || !std::isfinite(from) || !std::isfinite(to)) return;
    draw_clipped_polyline(svg, {{from, level}, {to, level}}, box, {palette::blue, bar_width, ""});
    // A closed bound drops to the axis; an open one runs off the panel as an arrow.
    const auto end_of = [&](double x, bool open, double outward) {
        if (open) {
            const double tip = x + outward * arrow_length;
            svg.polygon({{tip, level}, {x, level - 2.2}, {x, level + 2.2}}, palette::blue);
        } else if (x >= box.x && x <= box.right()) {
            draw_clipped_polyline(svg, {{x, level}, {x, zero}}, box, drop);
        }
    };
    end_of(from, !interval.low, -1.0);
    end_of(to, !interval.high, 1.0);
    // The bar is the interval at that level: its label sits on it, where the
    // curve lies below the cut-off.
    if (!panel.level.empty()) {
        // Text is not clipped as the bar is, so the label is centred on the part of the bar within
        // the panel. In a box from 50 to 120, a bar from 20 to 100 has its label at 75, not 60.
        const double middle = (std::clamp(from, box.x, box.right()) + std::clamp(to, box.x, box.right())) / 2.0;
        svg.text({middle, level - bar_width}, panel.level, {level_font_size, TextAnchor::middle, 0.0, palette::blue});
    }
    const Point estimate{axis_position(panel.x, interval.estimate), zero};
    if (std::isfinite(estimate.x) && std::isfinite(estimate.y)) svg.circle(estimate, 1.6, palette::blue);
}

void draw_panel(SvgWriter& svg, const ProfilePanelLayout& panel, const ProfileCurve& curve) {
    svg.text({panel.title_x, panel.title_y}, panel.title, {title_size, TextAnchor::middle, 0.0, "#000000"});
    const double cut = axis_position(panel.y, curve.cutoff);
    if (std::isfinite(cut)) {
        // Drawn before the curve and the interval, so that both lie over it.
        draw_clipped_polyline(svg, {{panel.box.x, cut}, {panel.box.right(), cut}}, panel.box,
                              {palette::reference_grey, 0.5, "2 1.5"});
    }
    std::vector<Point> points;
    for (const auto& [theta, drop] : curve.points) {
        // An unreachable point breaks the curve rather than bridging the gap.
        if (drawable(theta) && drawable(drop)) {
            points.push_back({axis_position(panel.x, theta), axis_position(panel.y, drop)});
        } else {
            // `clip_polyline` starts a new piece after a point that is not finite.
            points.push_back({std::nan(""), std::nan("")});
        }
    }
    draw_clipped_polyline(svg, points, panel.box, {palette::black, 0.8, ""});
    // The level is written once: on the bar when there is an interval, otherwise on the cut-off
    // line, and then only if that line is within the panel.
    if (panel.interval && std::isfinite(cut)) {
        draw_interval(svg, panel, curve.cutoff);
    } else if (std::isfinite(cut) && cut >= panel.box.y && cut <= panel.box.bottom() && !panel.level.empty()) {
        // No interval to label: the line itself, at its right end.
        svg.text({panel.box.right() - 2.0, cut - 1.5}, panel.level,
                 {level_font_size, TextAnchor::end, 0.0, palette::reference_grey});
    }
    // The frame comes after the curve and the bar, so strokes that run along an edge do not cover
    // it.
    draw_frame(svg, panel.box);
    draw_x_ticks(svg, panel.box, panel.x, panel.x_ticks, true);
    draw_y_ticks(svg, panel.box, panel.y, panel.y_ticks);
    svg.text({panel.title_x, panel.x_title_y}, panel.x_title, {tick_font_size, TextAnchor::middle, 0.0, "#000000"});
}

}  // namespace

std::string cutoff_level_text(double cutoff) {
    if (!(cutoff > 0.0) || !std::isfinite(cutoff)) return "";
    // P(X <= q) for X chi-square with 1 degree of freedom: X is Z squared.
    const double level = std::erf(std::sqrt(cutoff / 2.0));
    return fmt::format("{:.6g} %", 100.0 * level);
}

ProfileFigureLayout profile_figure_layout(const DataSetFit& fit) {
    ProfileFigureLayout layout;
    layout.width = figure_width;
    layout.y_title_x = outer_margin + ascent_em * title_font_size;
    const double left = layout.y_title_x + 3.0;
    // `left` is 12.625, so each of the two cells is (252 - 8 - 12.625) / 2 = 115.6875 wide, tick
    // labels included.
    const double cell_width = (figure_width - right_margin - left) / columns;
    const double cell_height = cell_title_height + panel_height + cell_bottom;
    for (std::size_t i = 0; i < fit.profiles.size(); ++i) {
        const ProfileCurve& curve = fit.profiles[i];
        ProfilePanelLayout panel;
        panel.curve = i;
        panel.interval = marked_interval(fit, curve.term);
        panel.title = panel_title(curve.term, panel.interval);
        const double cell_x = left + static_cast<double>(i % columns) * cell_width;
        const double cell_y = outer_margin + static_cast<double>(i / columns) * (cell_height + cell_gap);

        panel.box.y = cell_y + cell_title_height;
        panel.box.height = panel_height;
        const Interval drops = drop_span(curve);
        // The low end goes to the bottom edge because y grows downward. This axis has to come
        // first: the width of its tick labels decides where the panel's left edge lies, and the
        // horizontal axis needs that edge.
        panel.y = linear_axis(drops, panel.box.bottom(), panel.box.y);
        panel.y_ticks = axis_ticks(panel.y, AxisDirection::vertical, tick_font_size);

        panel.box.x = cell_x + widest_label(panel.y_ticks, tick_font_size) + tick_label_gap + 1.0;
        // Wider tick labels narrow the panel from the left, while its right edge stays 8 short of
        // the cell's end, so panels in one column line up there.
        panel.box.width = cell_x + cell_width - 8.0 - panel.box.x;
        const Interval values = parameter_span(curve, panel.interval);
        panel.x = linear_axis(values, panel.box.x, panel.box.right());
        panel.x_ticks = axis_ticks(panel.x, AxisDirection::horizontal, tick_font_size);
        panel.title_x = panel.box.x + panel.box.width / 2.0;
        panel.title_y = cell_y + 0.8 * title_size;
        // The title takes the power of ten chosen for the tick labels, so the ticks must be made
        // before it.
        panel.x_title = axis_title(std::string(name(curve.term)), panel.x_ticks.power, unit_of(curve.term));
        panel.x_title_y = panel.box.bottom() + x_title_below;
        panel.level = cutoff_level_text(curve.cutoff);
        layout.panels.push_back(std::move(panel));
    }
    // Rounded up, so three curves take two rows and the height is 8 + 2 * 98 + 6 = 210. With no
    // curves `rows` is 0, and the test below keeps the unsigned `rows - 1` from wrapping round.
    const std::size_t rows = (fit.profiles.size() + columns - 1) / columns;
    layout.height = 2.0 * outer_margin + static_cast<double>(rows) * cell_height +
                    static_cast<double>(rows > 0 ? rows - 1 : 0) * cell_gap;
    return layout;
}

std::string profile_figure_svg(const DataSetFit& fit) {
    // A failed fit, or one without profiles, gives an empty string rather than an empty figure.
    if (fit.failed() || fit.profiles.empty()) return "";
    const ProfileFigureLayout layout = profile_figure_layout(fit);
    SvgWriter svg(layout.width, layout.height, "Profile likelihood of " + fit.name);
    const TextStyle rotated{title_font_size, TextAnchor::middle, -90.0, "#000000"};
    for (const ProfilePanelLayout& panel : layout.panels) {
        draw_panel(svg, panel, fit.profiles[panel.curve]);
        // One title for each row, beside its first panel.
        if (panel.curve % columns == 0)
            svg.text({layout.y_title_x, panel.box.y + panel.box.height / 2.0}, y_title, rotated);
    }
    return std::move(svg).finish();
}

}  // namespace tarnek
