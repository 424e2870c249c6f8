#include "tarnek_fit/figures/profile_figure.hpp"

#include <cmath>
#include <limits>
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

// Each panel's parameter axis is titled with the term, P's with its unit,
// and the power of ten its labels leave out; a label times that power is
// its tick's value.
TEST(ProfileFigure, ParameterAxesTitledWithTheirPowerOfTen) {
    DataSetFit fit = two_series_fit();
    const ProfileFigureLayout plain = profile_figure_layout(fit);
    const char* const titles[] = {"A", "B", "K", "P (%)"};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(plain.panels[i].x_title.size(), 1u);
        EXPECT_EQ(plain.panels[i].x_title[0].text, titles[i]);
        EXPECT_GT(plain.panels[i].x_title_y, plain.panels[i].box.bottom());
        EXPECT_LE(plain.panels[i].x_title_y, plain.height);
    }
    // About 1E-6, as with rates in mol: A's and B's profiles scaled, and P's
    // by a million to give it a power too.
    for (ProfileCurve& curve : fit.profiles) {
        const double scale = curve.term == Term::P ? 1e6 : curve.term == Term::K ? 1.0 : 1e-6;
        for (auto& point : curve.points) point.first *= scale;
        Estimate& e = fit.estimates->terms[curve.term];
        e.estimate *= scale;
        e.profile->low = *e.profile->low * scale;
        if (e.profile->high) e.profile->high = *e.profile->high * scale;
    }
    const ProfileFigureLayout scaled = profile_figure_layout(fit);
    const struct {
        std::size_t panel;
        int power;
        const char* before;
        const char* after;
    } cases[] = {{0, -6, "A (\u00d710", ")"}, {1, -7, "B (\u00d710", ")"}, {3, 7, "P (\u00d710", " %)"}};
    for (const auto& c : cases) {
        const ProfilePanelLayout& panel = scaled.panels[c.panel];
        SCOPED_TRACE(panel.x_title[0].text);
        EXPECT_EQ(panel.x_ticks.power, c.power);
        ASSERT_EQ(panel.x_title.size(), 3u);
        EXPECT_EQ(panel.x_title[0].text, c.before);
        EXPECT_EQ(panel.x_title[1].text, (c.power < 0 ? "\u2212" : "") + std::to_string(std::abs(c.power)));
        EXPECT_TRUE(panel.x_title[1].superscript);
        EXPECT_EQ(panel.x_title[2].text, c.after);
        ASSERT_GE(panel.x_ticks.values.size(), 2u);
        for (std::size_t t = 0; t < panel.x_ticks.values.size(); ++t) {
            std::string label = panel.x_ticks.labels[t][0].text;
            if (label.rfind("\u2212", 0) == 0) label.replace(0, 3, "-");
            EXPECT_NEAR(std::stod(label) * std::pow(10.0, c.power), panel.x_ticks.values[t],
                        1e-12 * std::fabs(panel.x_ticks.values[t]))
                << label;
        }
    }
}

// The cut-off is labelled with the level it stands for, read from the
// cut-off itself.
TEST(ProfileFigure, TheCutOffIsLabelledWithItsLevel) {
    const struct {
        double cutoff;
        const char* label;
    } cases[] = {{3.841458820694124, "95 %"},
                 {2.705543454095404, "90 %"},
                 {6.6348966010212145, "99 %"},
                 {10.827566170662733, "99.9 %"},
                 {0.0, ""},
                 {-1.0, ""},
                 {std::nan(""), ""},
                 {std::numeric_limits<double>::infinity(), ""}};
    for (const auto& c : cases) EXPECT_EQ(cutoff_level_text(c.cutoff), c.label) << c.cutoff;
    const std::string svg = profile_figure_svg(two_series_fit());
    EXPECT_NE(svg.find(">95 %</text>"), std::string::npos);
    EXPECT_NE(svg.find("<tspan>P (%)</tspan></text>"), std::string::npos);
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
