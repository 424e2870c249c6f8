#pragma once
// The forest plot of a family of data sets: a panel for P and one for K,
// each data set's estimate with its profile interval on a row of its own,
// and below them the shared estimate of the family's comparison with its
// interval as a diamond, and as a band across the data sets' rows. K is
// drawn on a logarithmic axis: between data sets it often spans decades, and
// its intervals are skewed on a linear one. The caption gives each test's
// P-value, or says in words why there is none.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarnek_fit/figures/axis_scale.hpp"
#include "tarnek_fit/figures/axis_ticks.hpp"
#include "tarnek_fit/figures/family_figure_member.hpp"
#include "tarnek_fit/figures/figure_options.hpp"
#include "tarnek_fit/figures/panel_drawing.hpp"
#include "tarnek_fit/results/comparison.hpp"
#include "tarnek_fit/results/intervals.hpp"

namespace tarnek {

// What one row of a panel shows: an estimate with its interval's pieces, or
// words in place of a value that cannot be drawn.
struct ForestRow {
    double y = 0.0;  // its middle line
    std::optional<double> estimate = std::nullopt;
    // The interval's stretches; an absent end is open, drawn as an arrow to
    // the panel's edge.
    std::vector<ProfilePiece> pieces;
    std::string words;  // empty when the estimate is drawn
};

struct ForestPanel {
    Term term = Term::P;
    PanelBox box;
    AxisScale scale;
    AxisTicks ticks;
    std::vector<TextRun> title;  // under the axis: "P (%)", "K"
    double title_y = 0.0;
    std::vector<ForestRow> rows;  // the data sets, in the family's order
    ForestRow shared;             // the shared estimate, below them
    // The shared interval's outer bounds as a band across the data sets'
    // rows, an open bound reaching the panel's edge; none without one.
    std::optional<ProfilePiece> band = std::nullopt;
    double rows_bottom = 0.0;  // where the data sets' rows end and the band with them
};

struct ForestFigureLayout {
    double width = 252.0;
    double height = 0.0;
    double names_x = 0.0;
    std::vector<std::string> names;     // each data set's, cut to fit its column
    std::string shared_name;            // the shared row's
    std::array<ForestPanel, 2> panels;  // P, then K
    std::vector<std::string> caption;   // its lines
    double caption_y = 0.0;             // the first line's baseline
};

// `comparisons` are the family's; those of P and K are drawn, the others left
// out. A comparison that was not made (its hypothesis not asked for) leaves
// the shared row with the words "not tested".
ForestFigureLayout forest_figure_layout(const std::string& family, std::span<const FamilyFigureMember> members,
                                        std::span<const Comparison> comparisons, const FigureOptions& options);

// A fixed-size SVG document.
std::string forest_figure_svg(const std::string& family, std::span<const FamilyFigureMember> members,
                              std::span<const Comparison> comparisons, const FigureOptions& options);

// The caption's line for one hypothesis: "Shared K: statistic 3.81, df 1,
// P-value 0.0508", the bootstrap's P-value after it when there is one;
// "Shared K: not compared: …" when the test did not end compared.
std::string forest_test_line(Term term, const Comparison* comparison);

}  // namespace tarnek
