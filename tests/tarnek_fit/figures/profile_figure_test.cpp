#include "tarnek_fit/figures/profile_figure.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "figure_fixture.hpp"
#include "support/process_run.hpp"
#include "svg_tools.hpp"
#include "tarnek_fit/figures/palette.hpp"

namespace tarnek::testing {
namespace {

constexpr int pixels_per_point = 4;

TEST(ProfileFigure, APanelPerParameterTitledWithItsInterval) {
    const ProfileFigureLayout layout = profile_figure_layout(two_series_fit());
    ASSERT_EQ(layout.panels.size(), 4u);
    EXPECT_EQ(layout.panels[0].title, "0.9804 \u2264 A \u2264 1.02");
    EXPECT_EQ(layout.panels[1].title, "0.3608 \u2264 B \u2264 0.4392");
    // K's upper bound is open: no number for it.
    EXPECT_EQ(layout.panels[2].title, "K \u2265 0.304");
    EXPECT_EQ(layout.panels[3].title, "36.08 \u2264 P \u2264 43.92");
    // Two columns, side by side, inside the figure.
    EXPECT_EQ(layout.panels[0].box.y, layout.panels[1].box.y);
    EXPECT_LT(layout.panels[0].box.right(), layout.panels[1].box.x);
    EXPECT_GT(layout.panels[2].box.y, layout.panels[0].box.bottom());
    EXPECT_LE(layout.panels[3].box.right(), layout.width);
    EXPECT_LE(layout.panels[3].box.bottom(), layout.height);
}

// The interval is drawn along the cut-off; an open bound runs to the edge of
// its panel.
TEST(ProfileFigure, IntervalDrawnAtTheCutOff) {
    const DataSetFit fit = two_series_fit();
    const ProfileFigureLayout layout = profile_figure_layout(fit);
    TempDir dir;
    write_file(dir.path() / "profile.svg", profile_figure_svg(fit));
    ASSERT_EQ(xml_problem(dir.path() / "profile.svg"), "");
    ASSERT_EQ(render_png(dir.path() / "profile.svg", dir.path() / "profile.png", pixels_per_point), "");
    const Rgb blue = colour_of(std::string(palette::blue));
    const auto pixel = [&](const ProfilePanelLayout& panel, double x) {
        return pixel_at(dir.path() / "profile.png", x * pixels_per_point,
                        axis_position(panel.y, fit.profiles[panel.curve].cutoff) * pixels_per_point);
    };
    const ProfilePanelLayout& a = layout.panels[0];
    // A little inside the bound: the curve crosses there at the bound itself.
    const Rgb inside_a = pixel(a, axis_position(a.x, 0.99));
    const Rgb outside_a = pixel(a, axis_position(a.x, 1.025));
    EXPECT_TRUE(close_colours(inside_a, blue)) << describe(inside_a);
    EXPECT_FALSE(close_colours(outside_a, blue)) << describe(outside_a);
    const ProfilePanelLayout& k = layout.panels[2];
    const Rgb near_edge = pixel(k, k.box.right() - 6.0);
    EXPECT_TRUE(close_colours(near_edge, blue)) << describe(near_edge);
}

TEST(ProfileFigure, NoneWithoutProfilesOrForAFailedDataSet) {
    DataSetFit fit = two_series_fit();
    fit.error = "no fit";
    EXPECT_EQ(profile_figure_svg(fit), "");
    fit = two_series_fit();
    fit.profiles.clear();
    EXPECT_EQ(profile_figure_svg(fit), "");
}

// A profile may hold points the likelihood could not reach, and a single
// panel must still fit its row.
TEST(ProfileFigure, StrangeCurvesStillDraw) {
    DataSetFit fit = two_series_fit();
    fit.profiles = {{Term::A, {{1.0, 0.0}, {1.1, std::nan("")}, {1.2, 1e308}, {std::nan(""), 2.0}}, 3.84},
                    {Term::B, {}, std::nan("")},
                    {Term::K, {{0.5, 0.0}}, -1.0}};
    TempDir dir;
    write_file(dir.path() / "profile.svg", profile_figure_svg(fit));
    EXPECT_EQ(xml_problem(dir.path() / "profile.svg"), "");
    EXPECT_EQ(render_png(dir.path() / "profile.svg", dir.path() / "profile.png", 1), "");
}

}  // namespace
}  // namespace tarnek::testing
