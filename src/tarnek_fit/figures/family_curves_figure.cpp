/*
 * Lays out and draws the curves and observations of several data sets, either over one another or
 * in a grid of small panels. family_curves_layout settles the geometry without drawing: the
 * legend's rows fix the top, the vertical tick labels fix the left margin, and these fix the panel
 * boxes, the horizontal ticks and the height. family_curves_svg then draws from that layout. Both
 * work with indices into the caller's members, and the panels share one concentration range, one
 * rate range and one set of ticks per axis.
 */
#include "tarnek_fit/figures/family_curves_figure.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "tarnek_fit/figures/concentration_axis.hpp"
#include "tarnek_fit/figures/figure_caption.hpp"
#include "tarnek_fit/figures/fitted_curves.hpp"
#include "tarnek_fit/figures/legend_rows.hpp"
#include "tarnek_fit/figures/palette.hpp"
#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek {
namespace {

constexpr double figure_width = 252.0;
constexpr double outer_margin = 4.0;
constexpr double right_margin = 8.0;
// Also the limit for each name in the caption of data sets not drawn.
constexpr double widest_legend_name = 100.0;
constexpr double overlay_height = 150.0;
constexpr int columns = 3;
constexpr double cell_gap = 6.0;
constexpr double cell_title_height = 9.0;
constexpr double cell_title_size = 6.0;
constexpr double small_panel_height = 56.0;
// Holds the horizontal tick labels and the axis title, whose baseline lies 26 - 4 - 1 = 21 below
// the panels.
constexpr double bottom_margin = 26.0;
constexpr double ascent_em = 0.75;
constexpr int grid_points = 241;
constexpr std::string_view minus = "\u2212";

constexpr std::array<Series, 2> both_series{Series::c12, Series::c13};

std::string isotope_name(Series series) { return series == Series::c12 ? "\u00b9\u00b2C" : "\u00b9\u00b3C"; }

std::string_view series_colour(Series series) {
    return series == Series::c12 ? palette::series_12c : palette::series_13c;
}

// The same test decides which observations widen the axes and which are drawn, so the two agree.
bool finite_point(const ObservedRate& o) { return std::isfinite(o.conc) && std::isfinite(o.rate); }

// Which parameters must be finite depends on the limit: b and k without one, b alone at K -> 0,
// the initial slope otherwise. `a` is needed in each case, since the 12C curve is A - f.
bool has_curves(const FamilyFigureMember& m) {
    if (!std::isfinite(m.a)) return false;
    const LabelledCurve& c = m.curve;
    if (!c.limit) return std::isfinite(c.b) && std::isfinite(c.k);
    return *c.limit == KLimit::zero ? std::isfinite(c.b) : std::isfinite(c.initial_slope);
}

// The two series add up to A at every concentration: with A = 10 and f = 3 they are 7 and 3.
double member_rate(const FamilyFigureMember& m, Series series, double conc) {
    const double f = labelled_rate(m.curve, conc);
    return series == Series::c12 ? m.a - f : f;
}

// The concentrations a member's curves are drawn at: at K -> 0 the smallest
// positive one beside a 0 of the grid, so that the plateau's step is upright.
std::vector<double> drawn_grid(const FamilyFigureMember& m, const std::vector<double>& grid) {
    // A copy, since the same grid serves the other members too.
    std::vector<double> out = grid;
    if (m.curve.limit == KLimit::zero && !out.empty() && out.front() == 0.0)
        out.insert(out.begin() + 1, std::numeric_limits<double>::denorm_min());
    return out;
}

// Indices into the full list, in its order. The position in this result, not the index itself,
// picks a data set's colour.
std::vector<std::size_t> drawn_members(std::span<const FamilyFigureMember> members) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < members.size(); ++i)
        if (!members[i].failure) out.push_back(i);
    return out;
}

// The unit every drawn member's input gave, or none when they differ.
std::string common_unit(std::span<const FamilyFigureMember> members, const std::vector<std::size_t>& drawn,
                        bool concentration) {
    std::optional<std::string> unit;
    for (const std::size_t i : drawn) {
        const std::string& own = concentration ? members[i].conc_unit : members[i].rate_unit;
        // One differing unit is enough to leave the unit out of the title; a member that failed
        // has no say.
        if (unit && *unit != own) return "";
        unit = own;
    }
    return unit.value_or("");
}

// The unit goes only with the default label. A label the caller has changed stands as given, apart
// from the power of ten, which the tick labels leave out and the title must state.
std::vector<TextRun> titled(const std::string& label, const std::string& usual, const std::string& unit, int power) {
    return axis_title(label, power, label == usual ? unit : "");
}

// Repeats are kept, since only the range and the presence of a value at or below zero matter to
// the axis.
std::vector<double> drawn_concentrations(std::span<const FamilyFigureMember> members,
                                         const std::vector<std::size_t>& drawn) {
    std::vector<double> concs;
    for (const std::size_t i : drawn) {
        for (const ObservedRate& o : members[i].observations)
            if (finite_point(o)) concs.push_back(o.conc);
    }
    return concs;
}

// Everything drawn, from zero, where the 13C series begins.
Interval rate_span(std::span<const FamilyFigureMember> members, const std::vector<std::size_t>& drawn,
                   const std::vector<double>& grid) {
    // The 0 keeps the list from being empty and the axis reaching down to zero.
    std::vector<double> values{0.0};
    for (const std::size_t i : drawn) {
        const FamilyFigureMember& m = members[i];
        for (const ObservedRate& o : m.observations)
            if (finite_point(o)) values.push_back(o.rate);
        // Without finite parameters a member still widens the span by its observations, which are
        // drawn all the same.
        if (!has_curves(m)) continue;
        // Takes the curves at the same concentrations as curve_points does, so the span covers the
        // points that are drawn.
        for (const double c : drawn_grid(m, grid))
            for (const Series series : both_series) values.push_back(member_rate(m, series, c));
    }
    return linear_span(values, 0.05);
}

// On one pair of axes, colours tell data sets apart and markers tell series apart: three data sets
// give three strokes and two black markers. In small panels the titles name the data sets, so only
// the two series are listed, each with a stroke and a marker in its own colour.
std::vector<FamilyLegendEntry> legend_entries(std::span<const FamilyFigureMember> members,
                                              const std::vector<std::size_t>& drawn, bool small_multiples) {
    std::vector<FamilyLegendEntry> entries;
    if (!small_multiples) {
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            FamilyLegendEntry entry;
            entry.label = fitted_text(members[drawn[k]].name, widest_legend_name, legend_font_size);
            // k counts drawn members, as it does where family_curves_svg picks the colour of a
            // curve; the two must stay in step.
            entry.colour = std::string(family_colour(k));
            entry.line = true;
            entries.push_back(std::move(entry));
        }
    }
    for (const Series series : both_series) {
        FamilyLegendEntry entry;
        entry.label = isotope_name(series);
        if (series == Series::c12) {
            entry.label += ": A ";
            entry.label += minus;
            entry.label += " f(c)";
        } else {
            entry.label += ": f(c)";
        }
        entry.colour = std::string(small_multiples ? series_colour(series) : palette::black);
        entry.line = small_multiples;
        entry.marker_type = series == Series::c12 ? 12 : 13;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<Point> curve_points(const FamilyCurvesPanel& panel, const FamilyFigureMember& m, Series series,
                                const std::vector<double>& grid) {
    std::vector<Point> points;
    for (const double c : drawn_grid(m, grid)) {
        const Point p{axis_position(panel.x, c), axis_position(panel.rate, member_rate(m, series, c))};
        // A point without a position, such as one at zero on a logarithmic axis with no place for
        // it, is left out of the list.
        if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back(p);
    }
    return points;
}

// The colours of a member's two series: its own for both on one pair of
// axes, the series' own in a small panel.
struct SeriesColours {
    std::string_view c12;
    std::string_view c13;

    std::string_view of(Series series) const { return series == Series::c12 ? c12 : c13; }
};

void draw_member(SvgWriter& svg, const FamilyCurvesPanel& panel, const FamilyFigureMember& m,
                 const std::vector<double>& grid, const SeriesColours& colours) {
    // Curves go first, because SVG paints in document order and the member's markers should lie on
    // top of them.
    if (has_curves(m)) {
        for (const Series series : both_series) {
            draw_clipped_polyline(svg, curve_points(panel, m, series, grid), panel.box, {colours.of(series), 1.0, ""});
        }
    }
    for (const ObservedRate& o : m.observations) {
        if (!finite_point(o)) continue;
        const Point at{axis_position(panel.x, o.conc), axis_position(panel.rate, o.rate)};
        // A finite observation can still have no position on the axis, so the result is tested as
        // well as the input.
        if (std::isfinite(at.x) && std::isfinite(at.y))
            draw_observation_marker(svg, at, o.series == Series::c13, colours.of(o.series));
    }
}

void draw_legend(SvgWriter& svg, const std::vector<FamilyLegendEntry>& legend) {
    const TextStyle style{legend_font_size, TextAnchor::start, 0.0, "#000000"};
    for (const FamilyLegendEntry& entry : legend) {
        if (entry.line) svg.line(entry.at, {entry.at.x + legend_symbol_width, entry.at.y}, {entry.colour, 1.0, ""});
        if (entry.marker_type != 0) {
            // Centred on the stroke, so that an entry with both shows the marker as it looks on a
            // curve.
            draw_observation_marker(svg, {entry.at.x + legend_symbol_width / 2.0, entry.at.y}, entry.marker_type == 13,
                                    entry.colour);
        }
        // Lowered by about a third of the font size, because `at` lies on the middle line of the
        // text while SVG places text by its baseline.
        svg.text({entry.at.x + legend_symbol_width + 3.0, entry.at.y + 0.35 * legend_font_size}, entry.label, style);
    }
}

// Ticks inward from the left edge, labelled in the first column only.
void draw_unlabelled_y_ticks(SvgWriter& svg, const PanelBox& box, const AxisScale& scale, const AxisTicks& ticks) {
    for (const double value : ticks.values) {
        const double y = axis_position(scale, value);
        if (std::isfinite(y)) svg.line({box.x, y}, {box.x + tick_length, y}, {frame_colour, 0.5, ""});
    }
}

}  // namespace

// Wraps round, so that an index past the end of the palette repeats a colour and does not read
// beyond it.
std::string_view family_colour(std::size_t index) { return palette::data_sets[index % palette::data_sets.size()]; }

// The order of the steps matters: each needs sizes found before it, from the legend down to the
// caption.
FamilyCurvesLayout family_curves_layout(std::span<const FamilyFigureMember> members, const FigureOptions& options) {
    FamilyCurvesLayout layout;
    layout.width = figure_width;
    const std::vector<std::size_t> drawn = drawn_members(members);
    // Eight drawn data sets still share one pair of axes, nine get small panels. Failed ones do
    // not count.
    layout.small_multiples = drawn.size() > most_overlaid;
    layout.legend = legend_entries(members, drawn, layout.small_multiples);
    // Must come before `top` is worked out, since the number of rows depends on how the entries
    // fit between the margins.
    const int legend_rows = place_legend(layout.legend, outer_margin, figure_width - outer_margin, outer_margin);
    const double top = outer_margin + legend_rows * legend_row_height + 3.0;

    const std::vector<double> concs = drawn_concentrations(members, drawn);
    // The grid of the curves follows from the axis's values alone, which a
    // provisional box gives as well as the final one.
    PanelBox provisional;
    provisional.width = figure_width;
    const std::vector<double> grid =
        concentration_grid(concentration_axis(concs, options.log_x, provisional), grid_points);
    const Interval rates = rate_span(members, drawn, grid);

    // With nothing to draw there is still one empty panel, so `panels` is never empty; the calls
    // of front() and back() here and in family_curves_svg rely on that.
    const std::size_t count = layout.small_multiples ? drawn.size() : 1;
    // Rounded up: ten panels in three columns give (10 + 2) / 3 = 4 rows.
    const std::size_t rows = layout.small_multiples ? (count + columns - 1) / columns : 1;
    const double cell_height = layout.small_multiples ? cell_title_height + small_panel_height : overlay_height;
    const double row_gap = layout.small_multiples ? 3.0 : 0.0;
    // The vertical axis first: its labels decide the left margin.
    const AxisScale first_rate = linear_axis(rates, top + cell_height, top + cell_height - small_panel_height);
    // Like first_rate, it spans the same heights as the first panel's box below, so labels found
    // clear here are clear in the panels, which are all equally high.
    const AxisScale overlay_rate = linear_axis(rates, top + overlay_height, top);
    layout.rate_ticks =
        axis_ticks(layout.small_multiples ? first_rate : overlay_rate, AxisDirection::vertical, tick_font_size);
    // The title is turned by -90 degrees, so its letters rise to the left of this baseline; the
    // ascent keeps them inside the margin.
    layout.y_title_x = outer_margin + ascent_em * title_font_size;
    // At least 28, and more when the title and the widest tick label need it.
    const double left =
        std::max(28.0, layout.y_title_x + 3.0 + widest_label(layout.rate_ticks, tick_font_size) + tick_label_gap);
    // With a left margin of 28, small panels are (252 - 8 - 28 - 12) / 3 = 68 wide and the single
    // one is 216.
    const double cell_width = layout.small_multiples
                                  ? (figure_width - right_margin - left - (columns - 1) * cell_gap) / columns
                                  : figure_width - right_margin - left;

    for (std::size_t k = 0; k < count; ++k) {
        FamilyCurvesPanel panel;
        const std::size_t row = k / columns, column = k % columns;
        const double cell_y = top + static_cast<double>(row) * (cell_height + row_gap);
        if (layout.small_multiples) {
            panel.members = {drawn[k]};
            panel.box = {left + static_cast<double>(column) * (cell_width + cell_gap), cell_y + cell_title_height,
                         cell_width, small_panel_height};
            panel.title = fitted_text(members[drawn[k]].name, cell_width, cell_title_size);
            // True for the last three panels, those with nothing beneath them. Of ten panels these
            // are 7, 8 and 9: the last row holds only 9, so 7 and 8 in the row above carry labels
            // too.
            panel.x_labels = k + columns >= count;
            panel.y_labels = column == 0;
        } else {
            panel.members = drawn;
            panel.box = {left, cell_y, cell_width, overlay_height};
        }
        // Built from the same values for each panel, so that only the drawn position differs and
        // the panels can be compared.
        panel.x = concentration_axis(concs, options.log_x, panel.box);
        panel.rate = linear_axis(rates, panel.box.bottom(), panel.box.y);
        layout.panels.push_back(std::move(panel));
    }
    if (concs.empty()) {
        // Nothing drawn: axes without numbers.
        layout.rate_ticks = AxisTicks{};
    } else {
        // The panels are equally wide, so ticks that fit the first fit the others.
        layout.x_ticks = axis_ticks(layout.panels.front().x, AxisDirection::horizontal, tick_font_size);
    }
    // Default options, to tell whether a label was left as it is by default.
    const FigureOptions usual;
    // Only now are the ticks final; titles made earlier could name a power that the cleared ticks
    // no longer use.
    layout.x_title = titled(options.x_label, usual.x_label, common_unit(members, drawn, true), layout.x_ticks.power);
    layout.y_title =
        titled(options.y_label, usual.y_label, common_unit(members, drawn, false), layout.rate_ticks.power);

    // Three rows of small panels take 3 * 65 + 2 * 3 = 201 below `top`.
    const double panels_bottom =
        top + static_cast<double>(rows) * cell_height + static_cast<double>(rows - 1) * row_gap;
    std::string failed;
    for (const FamilyFigureMember& m : members) {
        if (!m.failure) continue;
        // The heading is written before the first failed name, a comma before each later one.
        failed += failed.empty() ? "Not analysed, not drawn: " : ", ";
        failed += fitted_text(m.name, widest_legend_name, caption_font_size);
    }
    if (!failed.empty())
        layout.caption = wrapped_lines(failed, figure_width - outer_margin - right_margin, caption_font_size);
    layout.caption_y = panels_bottom + bottom_margin + 4.0;
    layout.height = panels_bottom + bottom_margin;
    // The test for an empty caption is needed, since size() - 1 would wrap round to a huge number.
    // One line of caption makes the figure 34 units taller than the bottom of the panels, against
    // 26 without.
    if (!layout.caption.empty())
        layout.height = layout.caption_y + static_cast<double>(layout.caption.size() - 1) * caption_line_height + 4.0;
    return layout;
}

std::string family_curves_svg(const std::string& family, std::span<const FamilyFigureMember> members,
                              const FigureOptions& options) {
    const FamilyCurvesLayout layout = family_curves_layout(members, options);
    SvgWriter svg(layout.width, layout.height, "Fitted curves of family " + family);
    draw_legend(svg, layout.legend);
    // Any panel would do, as the grid depends on the axis's values and not on its box.
    const std::vector<double> grid = concentration_grid(layout.panels.front().x, grid_points);
    const TextStyle cell_title{cell_title_size, TextAnchor::start, 0.0, "#000000"};
    for (const FamilyCurvesPanel& panel : layout.panels) {
        for (std::size_t k = 0; k < panel.members.size(); ++k) {
            // With one pair of axes k is the place among the drawn members, matching the legend. A
            // small panel holds a single member, so there k is always 0 and the series' colours
            // are used instead.
            const SeriesColours colours = layout.small_multiples
                                              ? SeriesColours{palette::series_12c, palette::series_13c}
                                              : SeriesColours{family_colour(k), family_colour(k)};
            draw_member(svg, panel, members[panel.members[k]], grid, colours);
        }
        // After the curves, so that the frame and the ticks are painted over them.
        draw_frame(svg, panel.box);
        draw_x_ticks(svg, panel.box, panel.x, layout.x_ticks, panel.x_labels);
        if (panel.y_labels) {
            draw_y_ticks(svg, panel.box, panel.rate, layout.rate_ticks);
        } else {
            draw_unlabelled_y_ticks(svg, panel.box, panel.rate, layout.rate_ticks);
        }
        // The break, at 12, falls between the place of zero at 6 and the start of the logarithmic
        // part at 18.
        if (std::isfinite(panel.x.zero_at)) draw_axis_break(svg, panel.box, panel.box.x + break_offset);
        if (!panel.title.empty()) svg.text({panel.box.x, panel.box.y - 2.5}, panel.title, cell_title);
    }
    const FamilyCurvesPanel& first = layout.panels.front();
    const FamilyCurvesPanel& last = layout.panels.back();
    // The last panel is in the lowest row even when that row is not full.
    const double panels_bottom = last.box.bottom();
    const double panels_top = first.box.y;
    const TextStyle horizontal{title_font_size, TextAnchor::middle, 0.0, "#000000"};
    const TextStyle rotated{title_font_size, TextAnchor::middle, -90.0, "#000000"};
    // The middle of the whole width taken up by panels, not of the first one: with a left edge of
    // 28 it is 28 + 216 / 2 = 136.
    const double middle_x = first.box.x + (figure_width - right_margin - first.box.x) / 2.0;
    svg.text({middle_x, panels_bottom + bottom_margin - outer_margin - 1.0}, layout.x_title, horizontal);
    svg.text({layout.y_title_x, (panels_top + panels_bottom) / 2.0}, layout.y_title, rotated);
    draw_caption(svg, layout.caption, outer_margin, layout.caption_y);
    // Gives up the writer, so this has to be its last use.
    return std::move(svg).finish();
}

}  // namespace tarnek
