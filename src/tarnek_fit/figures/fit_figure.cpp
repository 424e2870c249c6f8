#include "tarnek_fit/figures/fit_figure.hpp"

#include <algorithm>
#include <cmath>

#include "tarnek_fit/figures/fitted_curves.hpp"
#include "tarnek_fit/figures/palette.hpp"
#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek {
namespace {

constexpr double figure_width = 252.0;
constexpr double legend_font_size = 6.5;
constexpr double legend_row_height = 9.0;
constexpr double legend_symbol_width = 14.0;
constexpr double legend_entry_gap = 9.0;
constexpr double outer_margin = 4.0;
constexpr double right_margin = 12.0;
constexpr double rates_height = 140.0;
constexpr double panel_gap = 8.0;
constexpr double residuals_height = 56.0;
constexpr double bottom_margin = 26.0;
// The place of zero on a logarithmic axis, the break, and where the
// logarithmic part begins, from the panel's left edge.
constexpr double zero_offset = 6.0;
constexpr double break_offset = 12.0;
constexpr double log_offset = 18.0;
constexpr int grid_points = 241;
constexpr double marker_radius = 2.3;
constexpr double triangle_radius = 2.9;

constexpr double ascent_em = 0.75;

bool is_series(int type) { return type == 12 || type == 13; }

// An observation to draw: both coordinates finite.
bool drawable(const Residual& r) { return is_series(r.type) && std::isfinite(r.conc) && std::isfinite(r.rate); }

std::vector<LegendEntry> legend_entries(bool curves, bool total) {
    std::vector<LegendEntry> entries;
    entries.push_back({{}, curves ? "12C, A \u2212 f(c)" : "12C", curves, false, 12});
    entries.push_back({{}, curves ? "13C, f(c)" : "13C", curves, false, 13});
    if (total) entries.push_back({{}, "Model 3: a + s\u00b7c", true, true, 0});
    return entries;
}

// Entries side by side from the left, a new row when one would pass the
// right margin; returns the rows used.
int place_legend(std::vector<LegendEntry>& entries, double left, double right) {
    int rows = 1;
    double x = left;
    for (LegendEntry& entry : entries) {
        const double width = legend_symbol_width + 3.0 + estimated_text_width(entry.label, legend_font_size);
        if (x > left && x + width > right) {
            ++rows;
            x = left;
        }
        entry.at = {x, outer_margin + (rows - 0.5) * legend_row_height};
        x += width + legend_entry_gap;
    }
    return rows;
}

// Everything the upper panel draws; rates are shown from zero, where the
// 13C series begins.
std::vector<double> top_panel_values(const DataSetFit& fit, const std::vector<double>& grid) {
    std::vector<double> values{0.0};
    for (const Residual& r : fit.residuals) {
        if (drawable(r)) values.push_back(r.rate);
    }
    if (const std::optional<Model2Curve> curve = model2_curve(fit)) {
        for (const double c : grid) {
            values.push_back(unlabelled_rate(*curve, c));
            values.push_back(labelled_rate(*curve, c));
        }
    }
    if (const std::optional<Model3Line> line = model3_line(fit)) {
        for (const double c : grid) values.push_back(line->intercept + line->slope * c);
    }
    return values;
}

// Symmetric about zero, so that the sign of a residual reads at a glance.
Interval residual_span(const DataSetFit& fit) {
    double largest = 0.0;
    for (const Residual& r : fit.residuals) {
        if (drawable(r) && std::isfinite(r.residual) && std::fabs(r.residual) <= 1e300) {
            largest = std::max(largest, std::fabs(r.residual));
        }
    }
    if (!(largest > 1e-300)) largest = 1.0;
    return {-1.15 * largest, 1.15 * largest};
}

AxisScale concentration_axis(const DataSetFit& fit, const FigureOptions& options, const PanelBox& box) {
    std::vector<double> concs;
    bool zero = false;
    for (const Residual& r : fit.residuals) {
        if (!drawable(r)) continue;
        concs.push_back(r.conc);
        zero = zero || r.conc <= 0.0;
    }
    AxisScale x;
    x.end = box.right();
    if (options.log_x) {
        const Interval span = log_span(concs, 0.05);
        x.low = span.low;
        x.high = span.high;
        x.logarithmic = true;
        x.start = box.x + (zero ? log_offset : 0.0);
        if (zero) x.zero_at = box.x + zero_offset;
    } else {
        concs.push_back(0.0);
        const Interval span = linear_span(concs, 0.04);
        x.low = span.low;
        x.high = span.high;
        x.start = box.x;
    }
    return x;
}

AxisScale vertical_axis(Interval span, const PanelBox& box) { return linear_axis(span, box.bottom(), box.y); }

void draw_marker(SvgWriter& svg, Point at, int type) {
    if (type == 12) {
        svg.circle(at, marker_radius, palette::series_12c);
    } else {
        const double r = triangle_radius;
        svg.polygon({{at.x, at.y - r}, {at.x - 0.866 * r, at.y + 0.5 * r}, {at.x + 0.866 * r, at.y + 0.5 * r}},
                    palette::series_13c);
    }
}

void draw_legend(SvgWriter& svg, const std::vector<LegendEntry>& legend) {
    const TextStyle style{legend_font_size, TextAnchor::start, 0.0, "#000000"};
    for (const LegendEntry& entry : legend) {
        const std::string_view colour = entry.marker_type == 12   ? palette::series_12c
                                        : entry.marker_type == 13 ? palette::series_13c
                                                                  : palette::black;
        const Point middle{entry.at.x + legend_symbol_width / 2.0, entry.at.y};
        if (entry.line) {
            svg.line(entry.at, {entry.at.x + legend_symbol_width, entry.at.y},
                     {colour, entry.dashed ? 0.6 : 1.0, entry.dashed ? "3 2" : ""});
        }
        if (entry.marker_type != 0) draw_marker(svg, middle, entry.marker_type);
        svg.text({entry.at.x + legend_symbol_width + 3.0, entry.at.y + 0.35 * legend_font_size}, entry.label, style);
    }
}

std::vector<Point> curve_points(const AxisScale& x, const AxisScale& y, const std::vector<double>& grid, auto rate_at) {
    std::vector<Point> points;
    for (const double c : grid) {
        const Point p{axis_position(x, c), axis_position(y, rate_at(c))};
        if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back(p);
    }
    return points;
}

void draw_curves(SvgWriter& svg, const DataSetFit& fit, const FitFigureLayout& layout) {
    const std::vector<double> grid = concentration_grid(layout.x, grid_points);
    if (const std::optional<Model3Line> line = model3_line(fit)) {
        draw_clipped_polyline(
            svg, curve_points(layout.x, layout.rate, grid, [&](double c) { return line->intercept + line->slope * c; }),
            layout.rates, {palette::black, 0.6, "3 2"});
    }
    if (const std::optional<Model2Curve> curve = model2_curve(fit)) {
        const std::vector<double> at = curve_grid(*curve, grid);
        draw_clipped_polyline(
            svg, curve_points(layout.x, layout.rate, at, [&](double c) { return unlabelled_rate(*curve, c); }),
            layout.rates, {palette::series_12c, 1.0, ""});
        draw_clipped_polyline(
            svg, curve_points(layout.x, layout.rate, at, [&](double c) { return labelled_rate(*curve, c); }),
            layout.rates, {palette::series_13c, 1.0, ""});
    }
}

void draw_observations(SvgWriter& svg, const DataSetFit& fit, const FitFigureLayout& layout) {
    for (const Residual& r : fit.residuals) {
        if (!drawable(r)) continue;
        const Point at{axis_position(layout.x, r.conc), axis_position(layout.rate, r.rate)};
        if (std::isfinite(at.x) && std::isfinite(at.y)) draw_marker(svg, at, r.type);
    }
    for (const Residual& r : fit.residuals) {
        if (!drawable(r)) continue;
        const Point at{axis_position(layout.x, r.conc), axis_position(layout.residual, r.residual)};
        if (std::isfinite(at.x) && std::isfinite(at.y)) draw_marker(svg, at, r.type);
    }
}

// An axis title: the label given, or the usual one with the input's unit.
std::string titled(const std::string& label, const std::string& usual, const std::string& unit) {
    if (label != usual || unit.empty()) return label;
    return label + " (" + unit + ")";
}

void draw_titles(SvgWriter& svg, const FitFigureLayout& layout, const DataSetFit& fit, const FigureOptions& options) {
    const TextStyle horizontal{title_font_size, TextAnchor::middle, 0.0, "#000000"};
    const TextStyle rotated{title_font_size, TextAnchor::middle, -90.0, "#000000"};
    const FigureOptions usual;
    svg.text({layout.residuals.x + layout.residuals.width / 2.0, layout.height - outer_margin - 1.0},
             axis_title(titled(options.x_label, usual.x_label, fit.conc_unit), layout.x_ticks.power), horizontal);
    svg.text({layout.y_title_x, layout.rates.y + layout.rates.height / 2.0},
             axis_title(titled(options.y_label, usual.y_label, fit.rate_unit), layout.rate_ticks.power), rotated);
    svg.text({layout.y_title_x, layout.residuals.y + layout.residuals.height / 2.0},
             axis_title("Residual", layout.residual_ticks.power), rotated);
}

}  // namespace

FitFigureLayout fit_figure_layout(const DataSetFit& fit, const FigureOptions& options) {
    FitFigureLayout layout;
    layout.width = figure_width;
    layout.legend = legend_entries(model2_curve(fit).has_value(), model3_line(fit).has_value());
    const int legend_rows = place_legend(layout.legend, outer_margin, figure_width - outer_margin);

    // The vertical axes first: their labels decide the left margin, which
    // decides where the concentration axis begins.
    layout.rates.y = outer_margin + legend_rows * legend_row_height + 3.0;
    layout.rates.height = rates_height;
    layout.residuals.y = layout.rates.bottom() + panel_gap;
    layout.residuals.height = residuals_height;
    layout.height = layout.residuals.bottom() + bottom_margin;

    layout.residual = vertical_axis(residual_span(fit), layout.residuals);
    layout.residual_ticks = axis_ticks(layout.residual, AxisDirection::vertical, tick_font_size);

    // The rate axis spans the curves too, which need the concentration axis:
    // a first one with a provisional left edge gives the same grid of values.
    PanelBox provisional = layout.rates;
    provisional.x = 0.0;
    provisional.width = figure_width;
    const std::vector<double> grid = concentration_grid(concentration_axis(fit, options, provisional), grid_points);
    layout.rate = vertical_axis(linear_span(top_panel_values(fit, grid), 0.05), layout.rates);
    layout.rate_ticks = axis_ticks(layout.rate, AxisDirection::vertical, tick_font_size);

    layout.y_title_x = outer_margin + ascent_em * title_font_size;
    const double labels =
        std::max(widest_label(layout.rate_ticks, tick_font_size), widest_label(layout.residual_ticks, tick_font_size));
    const double left = std::max(28.0, layout.y_title_x + 3.0 + labels + tick_label_gap);
    for (PanelBox* box : {&layout.rates, &layout.residuals}) {
        box->x = left;
        box->width = figure_width - right_margin - left;
    }
    layout.x = concentration_axis(fit, options, layout.residuals);
    layout.x_ticks = axis_ticks(layout.x, AxisDirection::horizontal, tick_font_size);
    return layout;
}

std::string fit_figure_svg(const DataSetFit& fit, const FigureOptions& options) {
    if (fit.failed()) return "";
    const FitFigureLayout layout = fit_figure_layout(fit, options);
    SvgWriter svg(layout.width, layout.height, "Fit of " + fit.name);

    draw_legend(svg, layout.legend);
    const double zero_line = axis_position(layout.residual, 0.0);
    svg.line({layout.residuals.x, zero_line}, {layout.residuals.right(), zero_line},
             {palette::reference_grey, 0.5, ""});
    draw_curves(svg, fit, layout);
    draw_observations(svg, fit, layout);

    draw_frame(svg, layout.rates);
    draw_frame(svg, layout.residuals);
    draw_x_ticks(svg, layout.rates, layout.x, layout.x_ticks, false);
    draw_x_ticks(svg, layout.residuals, layout.x, layout.x_ticks, true);
    draw_y_ticks(svg, layout.rates, layout.rate, layout.rate_ticks);
    draw_y_ticks(svg, layout.residuals, layout.residual, layout.residual_ticks);
    if (std::isfinite(layout.x.zero_at)) {
        const double at = layout.rates.x + break_offset;
        draw_axis_break(svg, layout.rates, at);
        draw_axis_break(svg, layout.residuals, at);
    }
    draw_titles(svg, layout, fit, options);
    return std::move(svg).finish();
}

}  // namespace tarnek
