/*
 * Draws a family's forest plot: one panel for P and one for K, with a row for each data set, the
 * shared estimate beneath and a caption under both. forest_figure_layout decides texts, positions
 * and scales, and forest_figure_svg draws from that layout. A ForestRow carries either an estimate
 * with the pieces of its interval or words in their place; whether row.estimate is set steers the
 * scales, the band and the drawing. Rows must be filled before the scale that spans them, and
 * ticks made before the title that names their power of ten.
 */
#include "tarnek_fit/figures/forest_figure.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "tarnek_fit/figures/figure_caption.hpp"
#include "tarnek_fit/figures/palette.hpp"
#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek {
namespace {

// Lengths are in points. The width is fixed, and the two panels share what the names' column
// leaves; the height grows with the number of data sets and caption lines.
constexpr double figure_width = 252.0;
constexpr double outer_margin = 4.0;
constexpr double right_margin = 8.0;
constexpr double name_font_size = 6.5;
constexpr double words_font_size = 6.0;
// The names' column takes at most this much of the figure's width.
constexpr double widest_names = 84.0;
constexpr double names_gap = 6.0;
constexpr double panel_gap = 16.0;
constexpr double row_height = 11.0;
constexpr double rows_padding = 4.0;
constexpr double shared_gap = 6.0;
// From the panel's bottom to the baseline of the axis title; the tick numbers have to fit in
// between.
constexpr double axis_title_below = 16.5;
constexpr double caption_gap = 11.0;
constexpr double estimate_size = 3.2;
constexpr double cap_half_height = 2.0;
// Also the length by which an interval's line is shortened at an open end, so that the line stops
// at the base of the arrowhead.
constexpr double arrow_length = 4.0;
constexpr double arrow_half_width = 2.2;
constexpr double diamond_half_height = 3.5;
// Text is placed by its baseline; lowering it by this share of the font size centres it on its
// row.
constexpr double digit_half_height_em = 0.35;
constexpr double interval_width = 0.9;
constexpr std::string_view words_colour = "#555555";
constexpr std::string_view shared_name = "Shared";

// Sets the order of the panels from left to right and that of the test lines in the caption.
// layout.panels is filled by the same index.
constexpr std::array<Term, 2> panel_terms{Term::P, Term::K};

// K is drawn on a logarithmic axis, where zero and negative values have no place; P may take
// either. The bound of 1e300 keeps axis arithmetic clear of overflow. The test is applied to
// estimates and to interval bounds alike.
bool drawable_on(Term term, double x) {
    return std::isfinite(x) && std::fabs(x) <= 1e300 && (term != Term::K || x > 0.0);
}

std::string level_text(double level) { return fmt::format("{:g} %", 100.0 * level); }

// A P-value as people read it: three digits, below a thousandth as a bound.
std::string p_value_text(double p) { return p < 0.001 ? "< 0.001" : fmt::format("{:.3g}", p); }

// An interval in few characters, beside words that name its term: "0.02 to
// 0.05", "≤ 0.031", "≥ 0.3"; empty when both bounds are open.
std::string interval_words(const ProfileInterval& interval) {
    const auto short_bound = [](double x) { return fmt::format("{:.3g}", x); };
    if (interval.low && interval.high) return short_bound(*interval.low) + " to " + short_bound(*interval.high);
    if (interval.high) return "\u2264 " + short_bound(*interval.high);
    if (interval.low) return "\u2265 " + short_bound(*interval.low);
    return "";
}

// In place of an estimate at a limit of K: where it runs.
std::string limit_words(Term term, KLimit limit) {
    if (term == Term::K) return limit == KLimit::zero ? "K \u2192 0" : "K \u2192 \u221e";
    return "unbounded (K \u2192 \u221e)";
}

// An interval that lists no pieces becomes a single one from low to high, with an unset bound
// meaning an open side. The drawing code can then loop over pieces in both cases.
std::vector<ProfilePiece> pieces_of(const ProfileInterval& interval) {
    if (!interval.pieces.empty()) return interval.pieces;
    return {ProfilePiece{interval.low, interval.high}};
}

// The first case that applies decides: a failed analysis, then an estimate that can be drawn, then
// words. The row's y is left for the layout to set.
ForestRow member_row(Term term, const FamilyFigureMember& member) {
    ForestRow row;
    if (member.failure) {
        row.words = "not analysed";
        return row;
    }
    const Estimate& e = member.estimates[term];
    if (drawable_on(term, e.estimate)) {
        row.estimate = e.estimate;
        if (e.profile) row.pieces = pieces_of(*e.profile);
        return row;
    }
    // An estimate without a place on the axis can still have a bounded interval, which is added in
    // brackets: K running to zero with an upper bound of 0.031 reads "K → 0 (≤ 0.031)".
    row.words = e.limit ? limit_words(term, *e.limit) : "not estimable";
    const std::string interval = e.profile ? interval_words(*e.profile) : "";
    if (!interval.empty()) {
        row.words += " (";
        row.words += interval;
        row.words += ")";
    }
    return row;
}

// Returns the first comparison of the term's hypothesis, or null when there is none. The pointer
// leads into the caller's span and is good for as long as that is.
const Comparison* comparison_of(Term term, std::span<const Comparison> comparisons) {
    const Hypothesis hypothesis = term == Term::K ? Hypothesis::K : Hypothesis::P;
    for (const Comparison& c : comparisons)
        if (c.hypothesis == hypothesis) return &c;
    return nullptr;
}

// Accepts a null comparison, so callers can hand on the result of comparison_of unchecked. The
// result points into the comparison itself.
const SharedEstimate* shared_estimate(Term term, const Comparison* comparison) {
    if (!comparison || !comparison->compared()) return nullptr;
    for (const SharedEstimate& s : comparison->shared)
        if (s.term == term) return &s;
    return nullptr;
}

// Tells two kinds of absence apart: "not tested" when there is no comparison for the term, "not
// compared" when there is one that was not carried through or holds no shared estimate of the
// term.
ForestRow shared_row(Term term, const Comparison* comparison) {
    ForestRow row;
    if (!comparison) {
        row.words = "not tested";
        return row;
    }
    const SharedEstimate* s = shared_estimate(term, comparison);
    if (!comparison->compared() || !s) {
        row.words = "not compared";
        return row;
    }
    if (drawable_on(term, s->estimate)) {
        row.estimate = s->estimate;
        if (s->profile) row.pieces = pieces_of(*s->profile);
        return row;
    }
    // A recorded direction goes before a limit of K, and the limit before the general "not
    // estimable".
    if (s->runs_to) {
        row.words = std::string(name(term)) + " " + std::string(arrow_text(*s->runs_to));
    } else {
        row.words = s->limit ? limit_words(term, *s->limit) : "not estimable";
    }
    return row;
}

// Every value a panel draws: estimates and the closed bounds of intervals.
std::vector<double> drawn_values(Term term, const ForestPanel& panel) {
    std::vector<double> values;
    const auto add = [&](const ForestRow& row) {
        // A row shown as words adds nothing, even if it has an interval, because none of it is
        // drawn on the axis.
        if (!row.estimate) return;
        values.push_back(*row.estimate);
        for (const ProfilePiece& piece : row.pieces) {
            // Bounds that cannot be drawn are left out of the scale; piece_ends puts those ends at
            // the panel's edge.
            if (piece.low && drawable_on(term, *piece.low)) values.push_back(*piece.low);
            if (piece.high && drawable_on(term, *piece.high)) values.push_back(*piece.high);
        }
    };
    for (const ForestRow& row : panel.rows) add(row);
    add(panel.shared);
    return values;
}

// Reads the panel's box, rows and shared row, so it has to run after these are set.
AxisScale panel_scale(Term term, const ForestPanel& panel) {
    const std::vector<double> values = drawn_values(term, panel);
    AxisScale scale;
    // The logarithm is open to K's values because drawable_on has let through positive ones alone.
    const Interval span = term == Term::K ? log_span(values, 0.06) : linear_span(values, 0.06);
    scale.low = span.low;
    scale.high = span.high;
    scale.start = panel.box.x;
    scale.end = panel.box.right();
    scale.logarithmic = term == Term::K;
    return scale;
}

std::string test_heading(Term term) {
    std::string heading = "Shared ";
    heading += name(term);
    heading += ": ";
    return heading;
}

// Makes one paragraph explaining the symbols and one for each term's test, then wraps them to the
// width. A term without a comparison still gets its line, which says "not tested".
std::vector<std::string> caption_lines(const std::string& family, std::span<const Comparison> comparisons,
                                       const FigureOptions& options, double width) {
    std::vector<std::string> paragraphs;
    // A name without spaces longer than a line would run off the figure.
    const std::string shown =
        fitted_text(family, width - estimated_text_width("Family .", caption_font_size), caption_font_size);
    std::string key = "Family ";
    key += shown;
    key += ". Bars: ";
    key += level_text(options.level);
    key += " profile intervals, an arrow where open. Diamonds and bands: the shared estimates.";
    paragraphs.push_back(std::move(key));
    for (const Term term : panel_terms) paragraphs.push_back(forest_test_line(term, comparison_of(term, comparisons)));
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs) {
        for (std::string& line : wrapped_lines(paragraph, width, caption_font_size)) lines.push_back(std::move(line));
    }
    return lines;
}

// Where a piece's ends are drawn: at its bounds, or at the panel's edges
// where it is open (or its bound lies beyond them).
struct PieceEnds {
    double from = 0.0;
    double to = 0.0;
    bool open_from = false;
    bool open_to = false;
};

// An end is open when its bound is unset. A bound that is set but has no place on the axis, such
// as 0 for K, also leaves the end at the panel's edge, yet counts as closed and so gets a cap
// instead of an arrow.
PieceEnds piece_ends(const ForestPanel& panel, const ProfilePiece& piece) {
    const PanelBox& box = panel.box;
    PieceEnds ends{box.x, box.right(), !piece.low, !piece.high};
    if (piece.low && drawable_on(panel.term, *piece.low)) ends.from = axis_position(panel.scale, *piece.low);
    if (piece.high && drawable_on(panel.term, *piece.high)) ends.to = axis_position(panel.scale, *piece.high);
    // Keeps bounds that fall outside the scale from being drawn over the names or the neighbouring
    // panel.
    ends.from = std::clamp(ends.from, box.x, box.right());
    ends.to = std::clamp(ends.to, box.x, box.right());
    return ends;
}

// An arrowhead whose tip touches the panel's edge at `edge`, pointing out.
void draw_arrow(SvgWriter& svg, double edge, double y, double outward, std::string_view colour) {
    // outward is 1 at the right edge and -1 at the left, so the base lies inside the panel: an
    // edge at 244 with outward 1 gives a base at 240.
    const double base = edge - outward * arrow_length;
    svg.polygon({{edge, y}, {base, y - arrow_half_width}, {base, y + arrow_half_width}}, colour);
}

// Pieces are drawn separately, which leaves a visible gap between them where the interval is
// interrupted.
void draw_interval(SvgWriter& svg, const ForestPanel& panel, const ForestRow& row) {
    const Stroke stroke{palette::black, interval_width, ""};
    for (const ProfilePiece& piece : row.pieces) {
        const PieceEnds ends = piece_ends(panel, piece);
        const double from = ends.open_from ? ends.from + arrow_length : ends.from;
        const double to = ends.open_to ? ends.to - arrow_length : ends.to;
        // With arrowheads at both ends of a very short piece the shortened line can vanish or turn
        // round; it is then left out.
        if (to > from) svg.line({from, row.y}, {to, row.y}, stroke);
        if (ends.open_from) {
            draw_arrow(svg, ends.from, row.y, -1.0, palette::black);
        } else {
            svg.line({ends.from, row.y - cap_half_height}, {ends.from, row.y + cap_half_height}, stroke);
        }
        if (ends.open_to) {
            draw_arrow(svg, ends.to, row.y, 1.0, palette::black);
        } else {
            svg.line({ends.to, row.y - cap_half_height}, {ends.to, row.y + cap_half_height}, stroke);
        }
    }
}

// Centred in the panel and shortened to its width less 4 points, which leaves 2 free on either
// side.
void draw_words(SvgWriter& svg, const ForestPanel& panel, const ForestRow& row) {
    const double middle = panel.box.x + panel.box.width / 2.0;
    svg.text({middle, row.y + digit_half_height_em * words_font_size},
             fitted_text(row.words, panel.box.width - 4.0, words_font_size),
             {words_font_size, TextAnchor::middle, 0.0, words_colour});
}

// The square is drawn after the interval so that it sits on top of the line.
void draw_member_row(SvgWriter& svg, const ForestPanel& panel, const ForestRow& row) {
    if (!row.estimate) {
        draw_words(svg, panel, row);
        return;
    }
    draw_interval(svg, panel, row);
    const double x = axis_position(panel.scale, *row.estimate);
    svg.filled_rectangle({x - estimate_size / 2.0, row.y - estimate_size / 2.0}, estimate_size, estimate_size,
                         palette::black);
}

// The shared estimate as a diamond across its interval (a small one without
// an interval), an open side reaching the edge with an arrow.
void draw_shared_row(SvgWriter& svg, const ForestPanel& panel) {
    const ForestRow& row = panel.shared;
    if (!row.estimate) {
        draw_words(svg, panel, row);
        return;
    }
    const double x = axis_position(panel.scale, *row.estimate);
    // Used when there is no interval: as wide as it is high, 7 points each way.
    PieceEnds ends{x - diamond_half_height, x + diamond_half_height, false, false};
    // The diamond's side corners move to the ends of the interval while its top and bottom stay at
    // the estimate, so an estimate off the interval's middle gives a lopsided shape.
    if (panel.band) ends = piece_ends(panel, *panel.band);
    svg.polygon(
        {{ends.from, row.y}, {x, row.y - diamond_half_height}, {ends.to, row.y}, {x, row.y + diamond_half_height}},
        palette::black);
    if (ends.open_from) draw_arrow(svg, ends.from, row.y, -1.0, palette::black);
    if (ends.open_to) draw_arrow(svg, ends.to, row.y, 1.0, palette::black);
}

// Marks the shared estimate behind the data sets' rows for comparison by eye. Shading and dashed
// line stop at rows_bottom, above the shared row, where the diamond shows the same interval.
void draw_band(SvgWriter& svg, const ForestPanel& panel) {
    if (!panel.shared.estimate) return;
    const double top = panel.box.y;
    if (panel.band) {
        const PieceEnds ends = piece_ends(panel, *panel.band);
        if (ends.to > ends.from)
            svg.filled_rectangle({ends.from, top}, ends.to - ends.from, panel.rows_bottom - top, palette::shared_band);
    }
    const double x = axis_position(panel.scale, *panel.shared.estimate);
    svg.line({x, top}, {x, panel.rows_bottom}, {palette::reference_grey, 0.5, "2 1.5"});
}

// The band has to come first, since its filled rectangle would otherwise hide the rows. The frame
// and ticks are drawn over the rows and the diamond.
void draw_panel(SvgWriter& svg, const ForestPanel& panel) {
    draw_band(svg, panel);
    svg.line({panel.box.x, panel.rows_bottom}, {panel.box.right(), panel.rows_bottom},
             {palette::reference_grey, 0.5, ""});
    for (const ForestRow& row : panel.rows) draw_member_row(svg, panel, row);
    draw_shared_row(svg, panel);
    draw_frame(svg, panel.box);
    draw_x_ticks(svg, panel.box, panel.scale, panel.ticks, true);
    svg.text({panel.box.x + panel.box.width / 2.0, panel.title_y}, panel.title,
             {tick_font_size, TextAnchor::middle, 0.0, "#000000"});
}

}  // namespace

// Without a comparison the line says "not tested". If the comparison was not carried through, or
// lacks its statistic or P-value, the description of how it ended stands in for the numbers.
std::string forest_test_line(Term term, const Comparison* comparison) {
    std::string line = test_heading(term);
    if (!comparison) return line + "not tested";
    if (!comparison->compared() || !comparison->statistic || !comparison->p_value)
        return line + std::string(describe(comparison->end));
    // A P-value of 0.0004 appears as "P-value < 0.001". The bootstrap's P-value follows when there
    // is one, in the same form.
    line += fmt::format("statistic {:.3g}, df {}, P-value {}", *comparison->statistic, comparison->df,
                        p_value_text(*comparison->p_value));
    if (comparison->bootstrap && comparison->bootstrap->p_value)
        line += ", bootstrap P-value " + p_value_text(comparison->bootstrap->p_value->estimate);
    return line;
}

ForestFigureLayout forest_figure_layout(const std::string& family, std::span<const FamilyFigureMember> members,
                                        std::span<const Comparison> comparisons, const FigureOptions& options) {
    ForestFigureLayout layout;
    layout.width = figure_width;
    layout.names_x = outer_margin;
    layout.shared_name = std::string(shared_name);
    // Starting from the width of the shared row's name gives that name room even if the data sets'
    // names are shorter or there are none.
    double names_width = estimated_text_width(shared_name, name_font_size);
    for (const FamilyFigureMember& member : members) {
        layout.names.push_back(fitted_text(member.name, widest_names, name_font_size));
        // Measured after shortening, so that one very long name does not widen the column beyond
        // what is shown.
        names_width = std::max(names_width, estimated_text_width(layout.names.back(), name_font_size));
    }
    const double left = outer_margin + names_width + names_gap;
    // With a names' column 40 wide, left is 4 + 40 + 6 = 50 and each panel gets (252 - 8 - 50 -
    // 16) / 2 = 89.
    const double panel_width = (figure_width - right_margin - left - panel_gap) / 2.0;
    const double top = outer_margin;
    // For three data sets: 4 + 4 + 33 + 3 = 44. The shared row then lies at 44 + 3 + 5.5 = 52.5,
    // and the panel ends at 52.5 + 5.5 + 4 = 62.
    const double rows_bottom = top + rows_padding + static_cast<double>(members.size()) * row_height + shared_gap / 2.0;
    const double shared_y = rows_bottom + shared_gap / 2.0 + row_height / 2.0;
    const double bottom = shared_y + row_height / 2.0 + rows_padding;

    for (std::size_t p = 0; p < panel_terms.size(); ++p) {
        ForestPanel& panel = layout.panels[p];
        panel.term = panel_terms[p];
        panel.box = {left + static_cast<double>(p) * (panel_width + panel_gap), top, panel_width, bottom - top};
        panel.rows_bottom = rows_bottom;
        for (std::size_t i = 0; i < members.size(); ++i) {
            ForestRow row = member_row(panel.term, members[i]);
            // The middle of the row's strip; the first row lies at 4 + 4 + 5.5 = 13.5. Both panels
            // use the same heights, so one column of names serves them.
            row.y = top + rows_padding + (static_cast<double>(i) + 0.5) * row_height;
            panel.rows.push_back(std::move(row));
        }
        const Comparison* comparison = comparison_of(panel.term, comparisons);
        panel.shared = shared_row(panel.term, comparison);
        panel.shared.y = shared_y;
        // The band takes the interval's outer bounds as one piece, even where the profile lists
        // several, since the diamond and the shading are single shapes. It stays unset when the
        // shared row shows words.
        if (panel.shared.estimate) {
            const SharedEstimate* s = shared_estimate(panel.term, comparison);
            if (s && s->profile) panel.band = ProfilePiece{s->profile->low, s->profile->high};
        }
        // Rows, shared row and box are complete by now, as panel_scale needs.
        panel.scale = panel_scale(panel.term, panel);
        // An axis with nothing on it has no numbers either.
        if (!drawn_values(panel.term, panel).empty())
            panel.ticks = axis_ticks(panel.scale, AxisDirection::horizontal, tick_font_size);
        // Comes after the ticks because the title states the power of ten left out of their
        // numbers.
        panel.title = axis_title(std::string(name(panel.term)), panel.ticks.power, panel.term == Term::P ? "%" : "");
        panel.title_y = panel.box.bottom() + axis_title_below;
    }
    // Both panels have the same bottom, so the first one's title height holds for the second.
    const double caption_top = layout.panels[0].title_y + caption_gap;
    layout.caption = caption_lines(family, comparisons, options, figure_width - outer_margin - right_margin);
    layout.caption_y = caption_top;
    // The last line's baseline lies one line height less than the number of lines below the first:
    // three lines add 2 * 8.5 = 17. The final 2 points leave room for letters that reach below the
    // baseline.
    layout.height =
        caption_top + static_cast<double>(layout.caption.size() - 1) * caption_line_height + outer_margin + 2.0;
    return layout;
}

std::string forest_figure_svg(const std::string& family, std::span<const FamilyFigureMember> members,
                              std::span<const Comparison> comparisons, const FigureOptions& options) {
    const ForestFigureLayout layout = forest_figure_layout(family, members, comparisons, options);
    SvgWriter svg(layout.width, layout.height, "Comparison of family " + family);
    const TextStyle names{name_font_size, TextAnchor::start, 0.0, "#000000"};
    const ForestPanel& first = layout.panels[0];
    // Names and rows were filled from the same members in the same order, so one index fits both.
    for (std::size_t i = 0; i < layout.names.size(); ++i) {
        svg.text({layout.names_x, first.rows[i].y + digit_half_height_em * name_font_size}, layout.names[i], names);
    }
    svg.text({layout.names_x, first.shared.y + digit_half_height_em * name_font_size}, layout.shared_name, names);
    for (const ForestPanel& panel : layout.panels) draw_panel(svg, panel);
    draw_caption(svg, layout.caption, outer_margin, layout.caption_y);
    return std::move(svg).finish();
}

}  // namespace tarnek
