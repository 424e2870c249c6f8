#include "tarnek_fit/figures/family_curves_figure.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "family_fixture.hpp"
#include "support/process_run.hpp"
#include "svg_tools.hpp"
#include "tarnek_fit/figures/palette.hpp"

namespace tarnek::testing {
namespace {

constexpr int pixels_per_point = 4;

struct Rendered {
    TempDir dir;
    std::filesystem::path png = dir.path() / "curves.png";
};

void render(Rendered& rendered, const std::string& svg) {
    write_file(rendered.dir.path() / "curves.svg", svg);
    ASSERT_EQ(xml_problem(rendered.dir.path() / "curves.svg"), "");
    ASSERT_EQ(render_png(rendered.dir.path() / "curves.svg", rendered.png, pixels_per_point), "");
}

Rgb pixel(const Rendered& rendered, const FamilyCurvesPanel& panel, double conc, double rate) {
    return pixel_at(rendered.png, axis_position(panel.x, conc) * pixels_per_point,
                    axis_position(panel.rate, rate) * pixels_per_point);
}

// Up to eight data sets share one pair of axes, each in its own colour,
// named in the legend; one that failed is said beneath, not drawn.
TEST(FamilyCurvesFigure, DataSetsTogetherInColoursOfTheirOwn) {
    const std::vector<FamilyFigureMember> members{member_at("a", 20.0, 0.2), failed_member("b <bad>"),
                                                  member_at("c", 60.0, 2.0)};
    const FamilyCurvesLayout layout = family_curves_layout(members, {});
    EXPECT_FALSE(layout.small_multiples);
    ASSERT_EQ(layout.panels.size(), 1u);
    EXPECT_EQ(layout.panels[0].members, (std::vector<std::size_t>{0, 2}));
    ASSERT_EQ(layout.legend.size(), 4u);  // the two drawn, then the two series
    EXPECT_EQ(layout.legend[0].label, "a");
    EXPECT_EQ(layout.legend[0].colour, palette::data_sets[0]);
    EXPECT_EQ(layout.legend[1].label, "c");
    EXPECT_EQ(layout.legend[1].colour, palette::data_sets[1]);
    EXPECT_EQ(layout.legend[2].marker_type, 12);
    EXPECT_EQ(layout.legend[3].marker_type, 13);
    ASSERT_EQ(layout.caption.size(), 1u);
    EXPECT_EQ(layout.caption[0], "Not analysed, not drawn: b <bad>");

    Rendered rendered;
    const std::string svg = family_curves_svg("all", members, {});
    render(rendered, svg);
    EXPECT_NE(svg.find("Not analysed, not drawn: b &lt;bad&gt;</text>"), std::string::npos);
    // Each data set's observations (12C at c = 4, 13C at c = 0.25) in its colour.
    const FamilyCurvesPanel& panel = layout.panels[0];
    for (const std::size_t drawn : {0u, 1u}) {
        const FamilyFigureMember& m = members[panel.members[drawn]];
        const Rgb colour = colour_of(std::string(palette::data_sets[drawn]));
        for (const ObservedRate& o : {m.observations[4], m.observations[5]}) {
            const Rgb at = pixel(rendered, panel, o.conc, o.rate);
            EXPECT_TRUE(close_colours(at, colour)) << m.name << " at " << o.conc << ": " << describe(at);
        }
    }
    // Its curves too, where no observation is: f of the second at c = 3.
    const Rgb on_curve = pixel(rendered, panel, 3.0, 0.6 * 3.0 / 5.0);
    EXPECT_TRUE(close_colours(on_curve, colour_of(std::string(palette::data_sets[1])), 40)) << describe(on_curve);
}

// More data sets than colours: a small panel each, three to a row, all on
// the same scales, in the series' colours; ticks labelled only at the outer
// edges.
TEST(FamilyCurvesFigure, SmallPanelsPastEightDataSets) {
    std::vector<FamilyFigureMember> members;
    for (int i = 0; i < 10; ++i) members.push_back(member_at("site " + std::to_string(i + 1), 10.0 + 5.0 * i, 0.5));
    members[3] = member_at_k_zero("site 4", 25.0);
    const FamilyCurvesLayout layout = family_curves_layout(members, {});
    EXPECT_TRUE(layout.small_multiples);
    ASSERT_EQ(layout.panels.size(), 10u);
    for (std::size_t i = 0; i < layout.panels.size(); ++i) {
        const FamilyCurvesPanel& panel = layout.panels[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(panel.members, std::vector<std::size_t>{i});
        EXPECT_EQ(panel.title, members[i].name);
        EXPECT_EQ(panel.x.low, layout.panels[0].x.low);
        EXPECT_EQ(panel.x.high, layout.panels[0].x.high);
        EXPECT_EQ(panel.rate.low, layout.panels[0].rate.low);
        EXPECT_EQ(panel.rate.high, layout.panels[0].rate.high);
        EXPECT_EQ(panel.y_labels, i % 3 == 0);
        // The last row, and the panels above its empty places.
        EXPECT_EQ(panel.x_labels, i >= 7);
        EXPECT_LE(panel.box.right(), layout.width);
        EXPECT_LE(panel.box.bottom(), layout.height);
    }
    EXPECT_EQ(layout.panels[1].box.y, layout.panels[0].box.y);
    EXPECT_GT(layout.panels[3].box.y, layout.panels[0].box.bottom());
    // The legend names the series only.
    ASSERT_EQ(layout.legend.size(), 2u);

    Rendered rendered;
    render(rendered, family_curves_svg("all", members, {}));
    const Rgb c12 = colour_of(std::string(palette::series_12c));
    const Rgb c13 = colour_of(std::string(palette::series_13c));
    for (const std::size_t i : {0u, 3u, 9u}) {
        const FamilyCurvesPanel& panel = layout.panels[i];
        const ObservedRate& of_12c = members[i].observations[0];
        const ObservedRate& of_13c = members[i].observations[9];
        EXPECT_TRUE(close_colours(pixel(rendered, panel, of_12c.conc, of_12c.rate), c12)) << i;
        EXPECT_TRUE(close_colours(pixel(rendered, panel, of_13c.conc, of_13c.rate), c13)) << i;
    }
    // The plateau of K -> 0 between its observations.
    EXPECT_TRUE(close_colours(pixel(rendered, layout.panels[3], 3.0, 0.25), c13, 40));
}

// --log-x: the concentrations on a logarithmic axis in every panel.
TEST(FamilyCurvesFigure, TheConcentrationAxisFollowsTheOptions) {
    const std::vector<FamilyFigureMember> members{member_at("a", 20.0, 0.2), member_at("b", 30.0, 0.3)};
    FigureOptions options;
    options.log_x = true;
    options.x_label = "Acetate";
    const FamilyCurvesLayout layout = family_curves_layout(members, options);
    EXPECT_TRUE(layout.panels[0].x.logarithmic);
    EXPECT_NEAR(axis_position(layout.panels[0].x, 2.0) - axis_position(layout.panels[0].x, 1.0),
                axis_position(layout.panels[0].x, 4.0) - axis_position(layout.panels[0].x, 2.0), 1e-9);
    ASSERT_EQ(layout.x_title.size(), 1u);
    EXPECT_EQ(layout.x_title[0].text, "Acetate");
}

// Nothing to draw: the axes have no numbers, the caption names the failed.
TEST(FamilyCurvesFigure, NothingToDrawHasNoNumbers) {
    const std::vector<FamilyFigureMember> members{failed_member("a"), failed_member("b")};
    const FamilyCurvesLayout layout = family_curves_layout(members, {});
    EXPECT_TRUE(layout.x_ticks.values.empty());
    EXPECT_TRUE(layout.rate_ticks.values.empty());
    EXPECT_EQ(layout.caption, std::vector<std::string>{"Not analysed, not drawn: a, b"});
    Rendered rendered;
    render(rendered, family_curves_svg("all", members, {}));
}

}  // namespace
}  // namespace tarnek::testing
