#include "tarnek_fit/figures/forest_figure.hpp"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "family_fixture.hpp"
#include "support/process_run.hpp"
#include "svg_tools.hpp"
#include "tarnek_fit/figures/palette.hpp"
#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek::testing {
namespace {

constexpr int pixels_per_point = 4;

// Three data sets, one of them failed and one at K -> 0, and a name that
// would be markup; P compared, K's shared fit unbounded.
struct Family {
    std::vector<FamilyFigureMember> members{member_at("<site & \"A\">", 40.0, 0.5, true), failed_member("b"),
                                            member_at_k_zero("c", 48.0)};
    std::vector<Comparison> comparisons{compared(Hypothesis::P, 43.0, {39.0, 47.0, {}}),
                                        not_compared(Hypothesis::K, ComparisonEnd::unbounded)};
};

// The centres of the estimates' squares, from the document itself.
std::vector<Point> estimate_marks(const std::string& svg) {
    std::vector<Point> marks;
    std::istringstream lines(svg);
    const auto attribute = [](const std::string& line, const std::string& name) {
        const std::size_t at = line.find(" " + name + "=\"");
        return at == std::string::npos ? std::nan("") : std::stod(line.substr(at + name.size() + 3));
    };
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("<rect ", 0) != 0 || line.find(R"(width="3.20" height="3.20")") == std::string::npos) continue;
        marks.push_back({attribute(line, "x") + 1.6, attribute(line, "y") + 1.6});
    }
    return marks;
}

// A row for each data set in the family's order and one for the shared
// estimate below them; what cannot be drawn is said in words.
TEST(ForestFigure, ARowForEachDataSetAndTheSharedEstimate) {
    const Family family;
    const ForestFigureLayout layout = forest_figure_layout("all", family.members, family.comparisons, {});
    ASSERT_EQ(layout.names.size(), 3u);
    EXPECT_EQ(layout.names[0], "<site & \"A\">");
    const ForestPanel& p = layout.panels[0];
    const ForestPanel& k = layout.panels[1];
    EXPECT_EQ(p.term, Term::P);
    EXPECT_EQ(k.term, Term::K);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[0].estimate, 40.0);
    EXPECT_EQ(p.rows[1].words, "not analysed");
    EXPECT_EQ(p.rows[2].estimate, 48.0);
    EXPECT_EQ(k.rows[0].estimate, 0.5);
    // K's interval of the first is open above: a piece without its end.
    ASSERT_EQ(k.rows[0].pieces.size(), 1u);
    EXPECT_EQ(k.rows[0].pieces[0].low, 0.25);
    EXPECT_FALSE(k.rows[0].pieces[0].high);
    EXPECT_EQ(k.rows[2].words, "K \u2192 0 (\u2264 0.02)");
    EXPECT_FALSE(k.rows[2].estimate);
    // The shared rows: P with its band; K's unbounded fit in words.
    EXPECT_EQ(p.shared.estimate, 43.0);
    ASSERT_TRUE(p.band);
    EXPECT_EQ(p.band->low, 39.0);
    EXPECT_EQ(p.band->high, 47.0);
    EXPECT_EQ(k.shared.words, "not compared");
    EXPECT_FALSE(k.band);
    for (const ForestPanel& panel : layout.panels) {
        EXPECT_GT(panel.shared.y, panel.rows.back().y);
        EXPECT_GT(panel.shared.y, panel.rows_bottom);
        EXPECT_LT(panel.rows.back().y, panel.rows_bottom);
        EXPECT_LE(panel.box.right(), layout.width);
    }
    EXPECT_LT(p.box.right(), k.box.x);
    EXPECT_TRUE(k.scale.logarithmic);
    EXPECT_FALSE(p.scale.logarithmic);
    // The caption in lines that fit the figure, the tests' after the key.
    std::string caption;
    for (const std::string& line : layout.caption) {
        EXPECT_LE(estimated_text_width(line, 6.5), layout.width - 12.0) << line;
        caption += (caption.empty() ? "" : " ") + line;
    }
    EXPECT_TRUE(
        caption.ends_with(". Shared P: statistic 2.5, df 1, P-value 0.114 Shared K: not compared: the shared "
                          "fit's likelihood is unbounded"))
        << caption;
    EXPECT_LE(layout.caption_y + 8.5 * static_cast<double>(layout.caption.size() - 1), layout.height);
}

// The caption's line for each way a test can end.
TEST(ForestFigure, TheCaptionSaysEachTestsPValueOrWhyThereIsNone) {
    Comparison with_bootstrap = compared(Hypothesis::K, 0.5, {0.4, 0.6, {}});
    with_bootstrap.bootstrap = BootstrapRefits{199, 0, MonteCarloP{0.125, 0.023}, std::nullopt};
    Comparison tiny = compared(Hypothesis::P, 40.0, {39.0, 41.0, {}});
    tiny.statistic = 31.25;
    tiny.p_value = 2.3e-8;
    const Comparison too_few = not_compared(Hypothesis::P, ComparisonEnd::too_few_data_sets);
    const struct {
        Term term;
        const Comparison* comparison;
        std::string line;
    } cases[] = {
        {Term::P, nullptr, "Shared P: not tested"},
        {Term::K, &with_bootstrap, "Shared K: statistic 2.5, df 1, P-value 0.114, bootstrap P-value 0.125"},
        {Term::P, &tiny, "Shared P: statistic 31.2, df 1, P-value < 0.001"},
        {Term::P, &too_few, "Shared P: not compared: a family needs at least two data sets that were analysed"},
    };
    for (const auto& c : cases) EXPECT_EQ(forest_test_line(c.term, c.comparison), c.line);
}

// The document parses, the name stays text, and each estimate's square sits
// where its axis puts the value, on its row.
TEST(ForestFigure, MarksStandAtTheirValues) {
    const Family family;
    const std::string svg = forest_figure_svg("all <&>", family.members, family.comparisons, {});
    TempDir dir;
    write_file(dir.path() / "forest.svg", svg);
    ASSERT_EQ(xml_problem(dir.path() / "forest.svg"), "");
    EXPECT_NE(svg.find(">&lt;site &amp; &quot;A&quot;&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find("<title>Comparison of family all &lt;&amp;&gt;</title>"), std::string::npos);
    EXPECT_EQ(svg.find("<site"), std::string::npos);

    const ForestFigureLayout layout = forest_figure_layout("all <&>", family.members, family.comparisons, {});
    const ForestPanel& p = layout.panels[0];
    const ForestPanel& k = layout.panels[1];
    std::vector<Point> expected{{axis_position(p.scale, 40.0), p.rows[0].y},
                                {axis_position(p.scale, 48.0), p.rows[2].y},
                                {axis_position(k.scale, 0.5), k.rows[0].y}};
    const std::vector<Point> marks = estimate_marks(svg);
    ASSERT_EQ(marks.size(), expected.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_NEAR(marks[i].x, expected[i].x, 0.006) << i;
        EXPECT_NEAR(marks[i].y, expected[i].y, 0.006) << i;
    }
    // On the logarithmic axis, equal ratios are equal distances.
    EXPECT_NEAR(axis_position(k.scale, 0.5) - axis_position(k.scale, 0.25),
                axis_position(k.scale, 1.0) - axis_position(k.scale, 0.5), 1e-9);
}

// Rendered: the band spans the shared interval across the data sets' rows,
// an open bound runs to the panel's edge as an arrow, and a value said in
// words draws no mark.
TEST(ForestFigure, TheBandAndTheOpenBoundAsRendered) {
    const Family family;
    const ForestFigureLayout layout = forest_figure_layout("all", family.members, family.comparisons, {});
    TempDir dir;
    write_file(dir.path() / "forest.svg", forest_figure_svg("all", family.members, family.comparisons, {}));
    ASSERT_EQ(render_png(dir.path() / "forest.svg", dir.path() / "forest.png", pixels_per_point), "");
    const auto pixel = [&](double x, double y) {
        return pixel_at(dir.path() / "forest.png", x * pixels_per_point, y * pixels_per_point);
    };
    const ForestPanel& p = layout.panels[0];
    const ForestPanel& k = layout.panels[1];
    const Rgb band = colour_of(std::string(palette::shared_band));
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    // Between the first two rows, inside the shared interval and outside it.
    const double between = (p.rows[0].y + p.rows[1].y) / 2.0;
    EXPECT_TRUE(close_colours(pixel(axis_position(p.scale, 40.0), between), band));
    EXPECT_TRUE(close_colours(pixel(axis_position(p.scale, 38.0), between), white));
    EXPECT_TRUE(close_colours(pixel(axis_position(p.scale, 40.0), p.rows[0].y), black));
    // The shared diamond at its estimate.
    EXPECT_TRUE(close_colours(pixel(axis_position(p.scale, 43.0), p.shared.y), black));
    // K's open upper bound: the arrow's tip at the edge.
    EXPECT_TRUE(close_colours(pixel(k.box.right() - 1.5, k.rows[0].y), black, 60));
    // The failed data set's row holds only its words, none where its mark would be.
    EXPECT_TRUE(close_colours(pixel(axis_position(k.scale, 0.5), k.rows[1].y), white));
    // K's shared fit is unbounded: no band, no diamond at the middle's sides.
    EXPECT_TRUE(close_colours(pixel(k.box.x + 3.0, between), white));
}

// Every name fits its column: a long one is cut in its middle, where an
// ellipsis stands, and the panels keep their room.
TEST(ForestFigure, LongNamesAreCutToTheirColumn) {
    std::vector<FamilyFigureMember> members{member_at(std::string(80, 'x') + ":site \u00e9", 40.0, 0.5),
                                            member_at("short", 41.0, 0.6)};
    const ForestFigureLayout layout = forest_figure_layout("all", members, {}, {});
    EXPECT_TRUE(layout.names[0].starts_with("xxx"));
    EXPECT_TRUE(layout.names[0].ends_with("\u2026xx:site \u00e9")) << layout.names[0];
    EXPECT_LT(layout.names[0].size(), 80u);
    EXPECT_EQ(layout.names[1], "short");
    EXPECT_GT(layout.panels[0].box.width, 60.0);
    // A family's name too long for a line is cut to fit it.
    const ForestFigureLayout long_family = forest_figure_layout(std::string(300, 'f'), members, {}, {});
    for (const std::string& line : long_family.caption)
        EXPECT_LE(estimated_text_width(line, 6.5), long_family.width - 12.0) << line;
    // Without comparisons the shared rows say that nothing was tested.
    EXPECT_EQ(layout.panels[0].shared.words, "not tested");
    EXPECT_EQ(layout.panels[1].shared.words, "not tested");
}

// A family whose data sets all failed: rows in words, axes without numbers.
TEST(ForestFigure, NothingToDrawHasNoNumbers) {
    const std::vector<FamilyFigureMember> members{failed_member("a")};
    const std::vector<Comparison> comparisons{not_compared(Hypothesis::P, ComparisonEnd::too_few_data_sets)};
    const ForestFigureLayout layout = forest_figure_layout("all", members, comparisons, {});
    for (const ForestPanel& panel : layout.panels) {
        EXPECT_TRUE(panel.ticks.values.empty());
        EXPECT_EQ(panel.rows[0].words, "not analysed");
    }
    EXPECT_EQ(layout.panels[0].shared.words, "not compared");
    EXPECT_EQ(layout.panels[1].shared.words, "not tested");
    TempDir dir;
    write_file(dir.path() / "forest.svg", forest_figure_svg("all", members, comparisons, {}));
    EXPECT_EQ(xml_problem(dir.path() / "forest.svg"), "");
}

}  // namespace
}  // namespace tarnek::testing
