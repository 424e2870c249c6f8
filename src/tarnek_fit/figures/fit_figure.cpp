/*
 * Lays out one data set's figure and writes it as SVG: a rate panel above, two residual panels
 * below, on one shared concentration axis. fit_figure_layout settles boxes, scales, ticks and
 * legend places first; the drawing functions then read that layout without changing it. The steps
 * of the layout depend on one another: the legend's rows set where the rate panel begins, the
 * scales give the tick labels, the labels give the left margin, and the margin gives the final
 * concentration axis. The fitted curves are worked out once for the layout and again for the
 * drawing, from the same fit and level, so that the axis fits what is drawn. In the SVG later
 * shapes cover earlier ones, so the order of the drawing calls matters.
 */
#include "tarnek_fit/figures/fit_figure.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "tarnek_fit/curves/model2_bands.hpp"
#include "tarnek_fit/figures/concentration_axis.hpp"
#include "tarnek_fit/figures/fitted_curves.hpp"
#include "tarnek_fit/figures/legend_rows.hpp"
#include "tarnek_fit/figures/palette.hpp"
#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek {
namespace {

// Lengths are in points, with y growing downwards. The height is not fixed here, since the legend
// may take several rows; from the top of the rate panel to the figure's end it is 140 + 8 + 50 + 5
// + 50 + 26 = 279.
constexpr double figure_width = 252.0;
constexpr double outer_margin = 4.0;
// Has to hold the series names beside the residual panels: they begin strip_gap = 3 past the edge
// and rise about 0.75 * 6.5 = 4.9 further, so some 8 of the 12 points are used.
constexpr double right_margin = 12.0;
constexpr double rates_height = 140.0;
constexpr double panel_gap = 8.0;
constexpr double residuals_height = 50.0;
constexpr double residuals_gap = 5.0;
constexpr double bottom_margin = 26.0;
// Both ends of the axis are among the points, so this makes 240 equal steps: on a linear axis up
// to 120, one point every 0.5.
constexpr int grid_points = 241;
// Light enough that the curve, the observations and the other series' band
// show through where the bands overlap.
constexpr double band_opacity = 0.25;
// A band may widen the rate axis by at most this share of what the data and
// the curves span on either side; beyond, it is cut at the panel's edge, so
// that a poorly determined curve does not flatten the observations.
constexpr double band_reach = 0.5;
// The residual panels' series, set beside their right edges.
constexpr double strip_font_size = 6.5;
constexpr double strip_gap = 3.0;

// The height of the letters above their baseline as a share of the font size. It places the
// rotated titles' baseline so that their tops stay inside the outer margin.
constexpr double ascent_em = 0.75;

// The order here becomes the order of layout.residuals, so index 0 is the 12C panel and index 1
// the 13C one.
constexpr std::array<Series, 2> both_series{Series::c12, Series::c13};

// Residuals of other types are left out of the markers and of the axis ranges alike, because
// drawable asks this first.
bool is_series(int type) { return type == 12 || type == 13; }

int carbon_type(Series series) { return series == Series::c12 ? 12 : 13; }

std::string_view series_colour(Series series) {
    return series == Series::c12 ? palette::series_12c : palette::series_13c;
}

// "¹²C", with the mass number as superscript characters.
std::string isotope_name(Series series) { return series == Series::c12 ? "\u00b9\u00b2C" : "\u00b9\u00b3C"; }

// An observation to draw: both coordinates finite.
bool drawable(const Residual& r) { return is_series(r.type) && std::isfinite(r.conc) && std::isfinite(r.rate); }

// 0.95 gives "95 %" and 0.999 gives "99.9 %"; the g format drops trailing zeros.
std::string percent_text(double level) { return fmt::format("{:g} %", level * 100.0); }

// Builds the entries without their positions, which place_legend settles later from the labels.
// The two series are listed even when there are no curves; their labels then lose the formula and
// their symbols the line.
std::vector<LegendEntry> legend_entries(bool curves, bool total, const std::vector<Series>& banded, double level) {
    std::vector<LegendEntry> entries;
    const std::string minus = "\u2212";
    LegendEntry c12;
    c12.label = isotope_name(Series::c12) + " series" + (curves ? ": A " + minus + " f(c)" : "");
    c12.line = curves;
    c12.marker_type = 12;
    entries.push_back(c12);
    LegendEntry c13;
    c13.label = isotope_name(Series::c13) + " series" + (curves ? ": f(c)" : "");
    c13.line = curves;
    c13.marker_type = 13;
    entries.push_back(c13);
    // marker_type stays 0 here, which makes draw_legend use black and leave out the marker.
    if (total) {
        LegendEntry line;
        line.label = "Model 3: a + s\u00b7c";
        line.line = line.dashed = true;
        entries.push_back(line);
    }
    // One entry serves both series: its swatch is split into as many stripes as there are banded
    // series, and the label turns plural with two.
    if (!banded.empty()) {
        LegendEntry band;
        band.label = percent_text(level) + (banded.size() > 1 ? " confidence bands" : " confidence band");
        band.band_series = banded;
        entries.push_back(band);
    }
    return entries;
}

// A series counts as banded when its band exists at one or more of the concentrations, even if it
// is missing at others. Without curves the result is empty, and so the legend gets no band entry.
std::vector<Series> banded_series(const std::optional<Model2Curves>& curves, const std::vector<double>& grid) {
    std::vector<Series> out;
    if (!curves) return out;
    for (const Series series : both_series) {
        const bool any = std::any_of(grid.begin(), grid.end(),
                                     [&](double c) { return confidence_band(*curves, series, c).has_value(); });
        if (any) out.push_back(series);
    }
    return out;
}

// Everything the upper panel draws; rates are shown from zero, where the
// 13C series begins. The bands count up to band_reach beyond the rest.
Interval rate_span(const DataSetFit& fit, const std::optional<Model2Curves>& curves, const std::vector<double>& grid) {
    // The leading 0.0 puts zero into the span and keeps the list from being empty when there is
    // nothing to draw.
    std::vector<double> values{0.0};
    for (const Residual& r : fit.residuals) {
        if (drawable(r)) values.push_back(r.rate);
    }
    if (curves) {
        for (const double c : grid) {
            for (const Series series : both_series) values.push_back(curve_rate(*curves, series, c));
        }
    }
    if (const std::optional<Model3Line> line = model3_line(fit)) {
        for (const double c : grid) values.push_back(line->intercept + line->slope * c);
    }
    // This first span leaves the bands out, so that it can serve as the measure of how far they
    // may widen the axis. If it runs from 0 to 10, reach is 5 and band edges count between -5 and
    // 15; an upper bound of 400 then counts as 15.
    const Interval drawn = linear_span(values, 0.0);
    const double reach = band_reach * (drawn.high - drawn.low);
    if (curves) {
        for (const double c : grid) {
            for (const Series series : both_series) {
                const std::optional<ConfidenceInterval> band = confidence_band(*curves, series, c);
                if (!band) continue;
                // Clamping also turns an infinite bound into the finite limit, so one open end
                // cannot stretch the axis without end.
                values.push_back(std::clamp(band->low, drawn.low - reach, drawn.high + reach));
                values.push_back(std::clamp(band->high, drawn.low - reach, drawn.high + reach));
            }
        }
    }
    return linear_span(values, 0.05);
}

// Symmetric about zero, so that the sign of a residual reads at a glance.
Interval residual_span(const DataSetFit& fit, Series series) {
    // Stays 0 when the series has no usable residual; the fallback below then takes over.
    double largest = 0.0;
    for (const Residual& r : fit.residuals) {
        // The bound of 1e300 leaves room for the factor 1.15 and for the axis's full width, twice
        // that, without overflow.
        if (r.type == carbon_type(series) && drawable(r) && std::isfinite(r.residual) &&
            std::fabs(r.residual) <= 1e300) {
            largest = std::max(largest, std::fabs(r.residual));
        }
    }
    // With no residuals, or with residuals that are all zero, the axis would have no width. It
    // then runs from -1.15 to 1.15.
    if (!(largest > 1e-300)) largest = 1.0;
    // The extra 15 % keeps the largest residual's marker off the frame: with a largest residual of
    // 2 the axis runs from -2.3 to 2.3.
    return {-1.15 * largest, 1.15 * largest};
}

// Takes the concentrations of both series together, whether or not their residuals are finite,
// since one axis serves the three panels. It is called twice in the layout, with a provisional box
// and with the final one.
AxisScale concentration_axis(const DataSetFit& fit, const FigureOptions& options, const PanelBox& box) {
    std::vector<double> concs;
    for (const Residual& r : fit.residuals) {
        if (drawable(r)) concs.push_back(r.conc);
    }
    return concentration_axis(concs, options.log_x, box);
}

// The scale starts at the box's bottom and ends at its top, because y grows downwards while larger
// values belong higher up. It needs the box's y and height but not its x, so it can be made before
// the left margin is known.
AxisScale vertical_axis(Interval span, const PanelBox& box) { return linear_axis(span, box.bottom(), box.y); }

// Expects type 12 or 13. draw_observations makes sure of it through drawable, and draw_legend
// skips entries of type 0.
void draw_marker(SvgWriter& svg, Point at, int type) {
    draw_observation_marker(svg, at, type == 13, type == 12 ? palette::series_12c : palette::series_13c);
}

// Within an entry the shading comes first, then the line, then the marker, so that the marker
// stays visible on top.
void draw_legend(SvgWriter& svg, const std::vector<LegendEntry>& legend) {
    const TextStyle style{legend_font_size, TextAnchor::start, 0.0, "#000000"};
    for (const LegendEntry& entry : legend) {
        const std::string_view colour = entry.marker_type == 12   ? palette::series_12c
                                        : entry.marker_type == 13 ? palette::series_13c
                                                                  : palette::black;
        const Point middle{entry.at.x + legend_symbol_width / 2.0, entry.at.y};
        // The series' shadings one above the other, as tall together as a
        // line of text.
        const double stripe = 5.2 / static_cast<double>(std::max<std::size_t>(entry.band_series.size(), 1));
        // The stripes fill 5.2 points centred on the entry's middle line: one series gets a single
        // stripe of 5.2, two series get 2.6 each. The max with 1 above avoids a division by zero
        // for entries without bands.
        double top = entry.at.y - 2.6;
        for (const Series series : entry.band_series) {
            const double left = entry.at.x, right = entry.at.x + legend_symbol_width;
            svg.polygon({{left, top}, {right, top}, {right, top + stripe}, {left, top + stripe}}, series_colour(series),
                        band_opacity);
            top += stripe;
        }
        if (entry.line) {
            svg.line(entry.at, {entry.at.x + legend_symbol_width, entry.at.y},
                     {colour, entry.dashed ? 0.6 : 1.0, entry.dashed ? "3 2" : ""});
        }
        if (entry.marker_type != 0) draw_marker(svg, middle, entry.marker_type);
        // The text is positioned by its baseline, so it is lowered by 0.35 of the font size to
        // look centred on the symbol's line.
        svg.text({entry.at.x + legend_symbol_width + 3.0, entry.at.y + 0.35 * legend_font_size}, entry.label, style);
    }
}

// Points that have no finite place on either axis are dropped, and the polyline then joins their
// neighbours directly. The points keep the grid's order, so the grid has to be sorted for the
// curve to run from left to right.
std::vector<Point> curve_points(const AxisScale& x, const AxisScale& y, const std::vector<double>& grid, auto rate_at) {
    std::vector<Point> points;
    for (const double c : grid) {
        const Point p{axis_position(x, c), axis_position(y, rate_at(c))};
        if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back(p);
    }
    return points;
}

// The band of one series as polygons, its upper edge forward and its lower
// edge back, one for each run of concentrations where it exists.
std::vector<std::vector<Point>> band_polygons(const Model2Curves& curves, Series series, const FitFigureLayout& layout,
                                              const std::vector<double>& at) {
    std::vector<std::vector<Point>> polygons;
    std::vector<Point> upper, lower;
    // Ends the current run and starts an empty one. A run of a single concentration has no area
    // and is dropped. Both edges grow together, so testing the size of one is enough.
    const auto close_run = [&] {
        if (upper.size() >= 2) {
            std::vector<Point> polygon = upper;
            // Upper points u1 u2 u3 and lower points l1 l2 l3 become u1 u2 u3 l3 l2 l1; with the
            // lower edge unreversed the outline would cross itself.
            polygon.insert(polygon.end(), lower.rbegin(), lower.rend());
            polygons.push_back(std::move(polygon));
        }
        upper.clear();
        lower.clear();
    };
    for (const double c : at) {
        const std::optional<ConfidenceInterval> band = confidence_band(curves, series, c);
        const double x = axis_position(layout.x, c);
        // A missing band becomes NaN, so that the one test below covers both a band that does not
        // exist and a bound that has no place on the axis.
        const double high = band ? axis_position(layout.rate, band->high) : not_a_number;
        const double low = band ? axis_position(layout.rate, band->low) : not_a_number;
        if (!std::isfinite(x) || !std::isfinite(high) || !std::isfinite(low)) {
            close_run();
            continue;
        }
        upper.push_back({x, high});
        lower.push_back({x, low});
    }
    // The loop closes a run only at a gap, so a band that reaches the last concentration is added
    // here.
    close_run();
    return polygons;
}

// Shading goes down first, then model 3's dashed line, then model 2's curves, so that no band
// tints a line. Everything is clipped to the rate panel, because bands may reach beyond the axis.
void draw_curves(SvgWriter& svg, const DataSetFit& fit, const FitFigureLayout& layout, const FigureOptions& options) {
    const std::vector<double> grid = concentration_grid(layout.x, grid_points);
    const std::optional<Model2Curves> curves = model2_curves(fit, options.level);
    if (curves) {
        const std::vector<double> at = curve_grid(*curves, grid);
        for (const Series series : layout.banded) {
            for (const std::vector<Point>& polygon : band_polygons(*curves, series, layout, at))
                draw_clipped_polygon(svg, polygon, layout.rates, series_colour(series), band_opacity);
        }
    }
    // Drawn through the whole grid rather than between two end points, since a straight line in
    // concentration bends on a logarithmic axis.
    if (const std::optional<Model3Line> line = model3_line(fit)) {
        draw_clipped_polyline(
            svg, curve_points(layout.x, layout.rate, grid, [&](double c) { return line->intercept + line->slope * c; }),
            layout.rates, {palette::black, 0.6, "3 2"});
    }
    if (curves) {
        const std::vector<double> at = curve_grid(*curves, grid);
        for (const Series series : both_series) {
            draw_clipped_polyline(
                svg, curve_points(layout.x, layout.rate, at, [&](double c) { return curve_rate(*curves, series, c); }),
                layout.rates, {series_colour(series), 1.0, ""});
        }
    }
}

// An observation appears up to twice: by its rate in the upper panel and by its residual in its
// series' own panel. Where the residual is not finite, the finiteness test on the position drops
// the lower marker and leaves the upper one.
void draw_observations(SvgWriter& svg, const DataSetFit& fit, const FitFigureLayout& layout) {
    for (const Residual& r : fit.residuals) {
        if (!drawable(r)) continue;
        const Point at{axis_position(layout.x, r.conc), axis_position(layout.rate, r.rate)};
        if (std::isfinite(at.x) && std::isfinite(at.y)) draw_marker(svg, at, r.type);
    }
    for (const ResidualPanel& panel : layout.residuals) {
        for (const Residual& r : fit.residuals) {
            if (!drawable(r) || r.type != carbon_type(panel.series)) continue;
            const Point at{axis_position(layout.x, r.conc), axis_position(panel.scale, r.residual)};
            if (std::isfinite(at.x) && std::isfinite(at.y)) draw_marker(svg, at, r.type);
        }
    }
}

// An axis title: the label given, or the usual one with the input's unit.
std::vector<TextRun> titled(const std::string& label, const std::string& usual, const std::string& unit, int power) {
    // A label of the caller's own is taken as complete and gets no unit, while the power of ten is
    // passed on in both cases. The choice goes by the text, so passing the default wording
    // explicitly still brings in the unit.
    return axis_title(label, power, label == usual ? unit : "");
}

// Needs at least one residual panel, for front() and back(); fit_figure_layout makes two.
void draw_titles(SvgWriter& svg, const FitFigureLayout& layout, const DataSetFit& fit, const FigureOptions& options) {
    const TextStyle horizontal{title_font_size, TextAnchor::middle, 0.0, "#000000"};
    const TextStyle rotated{title_font_size, TextAnchor::middle, -90.0, "#000000"};
    // Default options, made just to have the usual labels to compare with.
    const FigureOptions usual;
    const PanelBox& first = layout.residuals.front().box;
    const PanelBox& last = layout.residuals.back().box;
    svg.text({last.x + last.width / 2.0, layout.height - outer_margin - 1.0},
             titled(options.x_label, usual.x_label, fit.conc_unit, layout.x_ticks.power), horizontal);
    svg.text({layout.y_title_x, layout.rates.y + layout.rates.height / 2.0},
             titled(options.y_label, usual.y_label, fit.rate_unit, layout.rate_ticks.power), rotated);
    // One title is centred over both residual panels. Taking the first panel's power is enough,
    // because the layout gives both panels the same one.
    svg.text({layout.y_title_x, (first.y + last.bottom()) / 2.0},
             axis_title("Residual", layout.residuals.front().ticks.power), rotated);
    // Each residual panel's series beside its right edge, read downwards.
    const TextStyle strip{strip_font_size, TextAnchor::middle, 90.0, "#000000"};
    for (const ResidualPanel& panel : layout.residuals) {
        svg.text({panel.box.right() + strip_gap, panel.box.y + panel.box.height / 2.0}, isotope_name(panel.series),
                 strip);
    }
}

}  // namespace

// Works downwards first and then across: heights need just the legend's rows and constants,
// whereas the left margin has to wait for the tick labels, and these for the vertical scales.
FitFigureLayout fit_figure_layout(const DataSetFit& fit, const FigureOptions& options) {
    FitFigureLayout layout;
    layout.width = figure_width;

    // The rate axis spans the curves and their bands, which need the
    // concentration axis: a first one with a provisional left edge gives the
    // same grid of values.
    PanelBox provisional;
    // concentration_grid reads the scale's values and not its positions, so this box's place has
    // no effect on the grid.
    provisional.width = figure_width;
    const std::vector<double> grid = concentration_grid(concentration_axis(fit, options, provisional), grid_points);
    const std::optional<Model2Curves> curves = model2_curves(fit, options.level);
    std::vector<double> drawn_at;
    if (curves) drawn_at = curve_grid(*curves, grid);
    layout.banded = banded_series(curves, drawn_at);

    layout.legend = legend_entries(curves.has_value(), model3_line(fit).has_value(), layout.banded, options.level);
    // The row count decides how far down the rate panel starts, so the legend must be placed
    // before any box.
    const int legend_rows = place_legend(layout.legend, outer_margin, figure_width - outer_margin, outer_margin);

    // The vertical axes first: their labels decide the left margin, which
    // decides where the concentration axis begins.
    layout.rates.y = outer_margin + legend_rows * legend_row_height + 3.0;
    layout.rates.height = rates_height;
    double top = layout.rates.bottom() + panel_gap;
    for (const Series series : both_series) {
        // The reference is good for this pass of the loop, as the next emplace_back may move the
        // panels in memory.
        ResidualPanel& panel = layout.residuals.emplace_back();
        panel.series = series;
        panel.box.y = top;
        panel.box.height = residuals_height;
        panel.scale = vertical_axis(residual_span(fit, series), panel.box);
        // These ticks choose their own power of ten; they are made again below once the common
        // power is known.
        panel.ticks = axis_ticks(panel.scale, AxisDirection::vertical, tick_font_size);
        top = panel.box.bottom() + residuals_gap;
    }
    layout.height = layout.residuals.back().box.bottom() + bottom_margin;
    // One title for both residual panels, so one power of ten: that of the
    // wider scale, whose labels it keeps short.
    const ResidualPanel& wider =
        layout.residuals[0].scale.high >= layout.residuals[1].scale.high ? layout.residuals[0] : layout.residuals[1];
    // Copied out before the loop, because wider refers to one of the panels whose ticks the loop
    // replaces. Both scales are symmetric about zero, so comparing their high ends finds the wider
    // one; a tie goes to 12C.
    const int residual_power = wider.ticks.power;
    for (ResidualPanel& panel : layout.residuals)
        panel.ticks = axis_ticks(panel.scale, AxisDirection::vertical, tick_font_size, residual_power);

    layout.rate = vertical_axis(rate_span(fit, curves, drawn_at), layout.rates);
    layout.rate_ticks = axis_ticks(layout.rate, AxisDirection::vertical, tick_font_size);

    layout.y_title_x = outer_margin + ascent_em * title_font_size;
    // The widest label of the three panels counts, since they share one left edge and one column
    // of titles.
    double labels = widest_label(layout.rate_ticks, tick_font_size);
    for (const ResidualPanel& panel : layout.residuals)
        labels = std::max(labels, widest_label(panel.ticks, tick_font_size));
    // From left to right: the title, 3 points of space, the widest label and the gap before the
    // axis. Short labels leave the edge at 28, so figures with such labels have panels of equal
    // width.
    const double left = std::max(28.0, layout.y_title_x + 3.0 + labels + tick_label_gap);
    layout.rates.x = left;
    layout.rates.width = figure_width - right_margin - left;
    for (ResidualPanel& panel : layout.residuals) {
        panel.box.x = layout.rates.x;
        panel.box.width = layout.rates.width;
    }
    // Made last, when the panel's x and width are final. The residual panels were given the same x
    // and width above, so this one scale holds for them as well.
    layout.x = concentration_axis(fit, options, layout.rates);
    layout.x_ticks = axis_ticks(layout.x, AxisDirection::horizontal, tick_font_size);
    return layout;
}

// A failed data set returns before any layout is made, so an empty string tells the caller that
// there is no figure.
std::string fit_figure_svg(const DataSetFit& fit, const FigureOptions& options) {
    if (fit.failed()) return "";
    const FitFigureLayout layout = fit_figure_layout(fit, options);
    SvgWriter svg(layout.width, layout.height, "Fit of " + fit.name);

    draw_legend(svg, layout.legend);
    // Drawn before the data so that markers on the zero line cover it. The residual scales are
    // symmetric, so zero lies in the middle of each panel.
    for (const ResidualPanel& panel : layout.residuals) {
        const double zero_line = axis_position(panel.scale, 0.0);
        svg.line({panel.box.x, zero_line}, {panel.box.right(), zero_line}, {palette::reference_grey, 0.5, ""});
    }
    draw_curves(svg, fit, layout, options);
    draw_observations(svg, fit, layout);

    // Frames and ticks follow the data, so that curves and shading cut at the panel's edge do not
    // cover the frame.
    draw_frame(svg, layout.rates);
    draw_x_ticks(svg, layout.rates, layout.x, layout.x_ticks, false);
    draw_y_ticks(svg, layout.rates, layout.rate, layout.rate_ticks);
    for (const ResidualPanel& panel : layout.residuals) {
        draw_frame(svg, panel.box);
        // The last argument is true for the bottom panel alone, recognised by its address. The
        // loop must therefore bind panels by reference; a copy would not match.
        draw_x_ticks(svg, panel.box, layout.x, layout.x_ticks, &panel == &layout.residuals.back());
        draw_y_ticks(svg, panel.box, panel.scale, panel.ticks);
    }
    // zero_at is finite when zero concentrations have a place of their own. The break is then
    // marked at the same x in all three panels, after the frames it interrupts.
    if (std::isfinite(layout.x.zero_at)) {
        const double at = layout.rates.x + break_offset;
        draw_axis_break(svg, layout.rates, at);
        for (const ResidualPanel& panel : layout.residuals) draw_axis_break(svg, panel.box, at);
    }
    draw_titles(svg, layout, fit, options);
    return std::move(svg).finish();
}

}  // namespace tarnek
