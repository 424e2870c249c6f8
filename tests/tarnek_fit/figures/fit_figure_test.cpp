/*
 * Checks the figure of one fit in three ways: by the numbers of its layout, by the text of its SVG
 * and by the colours of pixels in the rendered image. A pixel test draws the SVG, renders it, and
 * asks fit_figure_layout where a concentration and a rate lie on the page. The layout and the SVG
 * must therefore come from the same fit and the same options, or the samples land in the wrong
 * place. Fits come from the hand-made fixture, often with one part changed or removed.
 */
#include "tarnek_fit/figures/fit_figure.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "figure_fixture.hpp"
#include "support/process_run.hpp"
#include "svg_tools.hpp"
#include "tarnek_fit/curves/model2_bands.hpp"
#include "tarnek_fit/figures/palette.hpp"
#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek::testing {
namespace {

// Used both to render the image and to turn page positions into pixels, so the two cannot drift
// apart.
constexpr int pixels_per_point = 4;

// The path is filled in even after a failure, so a test checks `problem` before it reads any
// pixel.
struct Rendered {
    std::string problem;  // empty when it parsed and rendered
    std::filesystem::path png;
};

// Parses first and renders only what parsed, so `problem` tells of the first step that failed. The
// image is written into the caller's directory, which the caller has to keep while it samples
// pixels. A second call with the same directory writes to the same two paths.
Rendered render(const TempDir& dir, const std::string& svg) {
    const auto svg_path = dir.path() / "figure.svg";
    const auto png_path = dir.path() / "figure.png";
    write_file(svg_path, svg);
    Rendered r{xml_problem(svg_path), png_path};
    if (r.problem.empty()) r.problem = render_png(svg_path, png_path, pixels_per_point);
    return r;
}

Rgb observation_pixel(const Rendered& rendered, const FitFigureLayout& layout, const Residual& r) {
    return pixel_at(rendered.png, axis_position(layout.x, r.conc) * pixels_per_point,
                    axis_position(layout.rate, r.rate) * pixels_per_point);
}

// Each series is drawn in its own colour where its observations are.
TEST(FitFigure, ObservationsAppearInTheirSeriesColours) {
    const DataSetFit fit = two_series_fit();
    TempDir dir;
    const Rendered rendered = render(dir, fit_figure_svg(fit, {}));
    ASSERT_EQ(rendered.problem, "");
    const FitFigureLayout layout = fit_figure_layout(fit, {});
    const Residual& of_12c = fit.residuals[4];  // c = 4
    const Residual& of_13c = fit.residuals[6];  // c = 0.5
    // These guard the indices above, which rely on the fixture's order of five 12C observations
    // followed by five 13C.
    ASSERT_EQ(of_12c.type, 12);
    ASSERT_EQ(of_13c.type, 13);
    const Rgb at_12c = observation_pixel(rendered, layout, of_12c);
    const Rgb at_13c = observation_pixel(rendered, layout, of_13c);
    EXPECT_TRUE(close_colours(at_12c, colour_of(std::string(palette::series_12c)))) << describe(at_12c);
    EXPECT_TRUE(close_colours(at_13c, colour_of(std::string(palette::series_13c)))) << describe(at_13c);
    // Between the panels there is nothing drawn.
    const Rgb gap = pixel_at(rendered.png, (layout.rates.x + 20.0) * pixels_per_point,
                             (layout.rates.bottom() + layout.residuals.front().box.y) / 2.0 * pixels_per_point);
    EXPECT_TRUE(close_colours(gap, {255, 255, 255})) << describe(gap);
}

// A colour laid over white at the bands' opacity.
Rgb over_white(std::string_view colour, double opacity) {
    const Rgb c = colour_of(std::string(colour));
    const auto mix = [&](int channel) {
        // A channel of 0 at opacity 0.25 becomes 0.75 * 255 = 191.25, rounded to 191; a channel of
        // 255 stays as it is.
        return static_cast<int>(std::lround(opacity * channel + (1.0 - opacity) * 255));
    };
    return {mix(c.r), mix(c.g), mix(c.b)};
}

// Each series' band is shaded in its colour between its bounds, and nothing
// is drawn just beyond them; the legend names the level.
TEST(FitFigure, ShadesEachSeriesBandBetweenItsBounds) {
    const DataSetFit fit = two_series_fit();
    FigureOptions options;
    // A level other than the 95 % that the default options give, so the legend and the bounds show
    // that the option is followed.
    options.level = 0.99;
    TempDir dir;
    const std::string svg = fit_figure_svg(fit, options);
    const Rendered rendered = render(dir, svg);
    ASSERT_EQ(rendered.problem, "");
    EXPECT_NE(svg.find(">99 % confidence bands<"), std::string::npos);
    const FitFigureLayout layout = fit_figure_layout(fit, options);
    // The expected bounds are computed from the same fit and level as the figure's, not written
    // out as numbers, so they move with the fixture.
    const std::optional<Model2Curves> curves = model2_curves(fit, options.level);
    ASSERT_TRUE(curves);
    // At c = 3, where no observation is.
    const double c = 3.0;
    for (const Series series : {Series::c12, Series::c13}) {
        SCOPED_TRACE(name(series));
        const std::optional<ConfidenceInterval> band = confidence_band(*curves, series, c);
        ASSERT_TRUE(band);
        const double fitted = curve_rate(*curves, series, c);
        const auto pixel = [&](double rate) {
            return pixel_at(rendered.png, axis_position(layout.x, c) * pixels_per_point,
                            axis_position(layout.rate, rate) * pixels_per_point);
        };
        const std::string_view colour = series == Series::c12 ? palette::series_12c : palette::series_13c;
        // Halfway between the curve and each bound: shaded; a little beyond: not.
        for (const double bound : {band->low, band->high}) {
            // Halfway keeps the sample off both the curve's own line and the band's edge.
            const Rgb inside = pixel((fitted + bound) / 2.0);
            EXPECT_TRUE(close_colours(inside, over_white(colour, 0.25), 12)) << describe(inside);
            // The sign of the difference leads outwards on both sides: above the curve the sample
            // moves up from the bound, below it down, by a quarter of the band's half-width.
            const Rgb beyond = pixel(bound + 0.25 * (bound - fitted));
            EXPECT_TRUE(close_colours(beyond, {255, 255, 255})) << describe(beyond);
        }
    }
}

// A band is drawn where the results hold what it is formed from: the
// covariance, and at K -> infinity B/K's standard error, which gives the
// 13C line's band alone.
TEST(FitFigure, BandsOnlyWhereTheResultsHoldTheirCovariance) {
    // Takes the fit by value, so each case alters a copy of its own.
    const auto with = [](DataSetFit fit, auto change) {
        change(fit);
        return fit;
    };
    const std::vector<Series> both{Series::c12, Series::c13};
    const struct {
        const char* what;
        DataSetFit fit;
        std::vector<Series> banded;
        const char* legend;  // the band's entry, or none
    } cases[] = {
        {"finite K", two_series_fit(), both, ">95 % confidence bands<"},
        {"singular information",
         with(two_series_fit(), [](DataSetFit& f) { f.estimates->covariance.reset(); }),
         {},
         nullptr},
        {"no estimates", with(two_series_fit(), [](DataSetFit& f) { f.estimates.reset(); }), {}, nullptr},
        {"K -> 0", fit_at_k_limit(KLimit::zero), both, ">95 % confidence bands<"},
        {"K -> infinity", fit_at_k_limit(KLimit::infinity), {Series::c13}, ">95 % confidence band<"},
        {"K -> infinity, singular",
         with(fit_at_k_limit(KLimit::infinity), [](DataSetFit& f) { f.estimates->initial_slope.reset(); }),
         {},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FitFigureLayout layout = fit_figure_layout(c.fit, {});
        EXPECT_EQ(layout.banded, c.banded);
        const std::string svg = fit_figure_svg(c.fit, {});
        // Each band is one polygon here; the legend's swatch has a stripe for each.
        const auto count = [&](std::string_view text) {
            std::size_t n = 0;
            for (std::size_t at = svg.find(text); at != std::string::npos; at = svg.find(text, at + 1)) ++n;
            return n;
        };
        // Two bands make four matches, one band two, and a fit without bands none at all.
        EXPECT_EQ(count("fill-opacity="), 2 * c.banded.size());
        if (c.legend) {
            EXPECT_NE(svg.find(c.legend), std::string::npos);
        } else {
            // The singular form is also the start of the plural, so this one search rules out both
            // legend entries.
            EXPECT_EQ(svg.find("confidence band"), std::string::npos);
        }
    }
}

// Each series' residuals in a panel of its own, on its own scale about zero,
// one above the other; one title, and so one power of ten, for both.
TEST(FitFigure, EachSeriesResidualsInAPanelOfItsOwn) {
    DataSetFit fit = two_series_fit();
    for (Residual& r : fit.residuals) {
        // Only the residuals shrink; the rates keep their values, so the upper panel is the same
        // as for the unchanged fit.
        if (r.type == 13) r.residual *= 1e-3;
    }
    const FitFigureLayout layout = fit_figure_layout(fit, {});
    ASSERT_EQ(layout.residuals.size(), 2u);
    const ResidualPanel& of_12c = layout.residuals[0];
    const ResidualPanel& of_13c = layout.residuals[1];
    EXPECT_EQ(of_12c.series, Series::c12);
    EXPECT_EQ(of_13c.series, Series::c13);
    EXPECT_GT(of_12c.box.y, layout.rates.bottom());
    EXPECT_GT(of_13c.box.y, of_12c.box.bottom());
    EXPECT_LE(of_13c.box.bottom(), layout.height);
    // Symmetric scales, a thousandfold apart as the residuals are.
    EXPECT_DOUBLE_EQ(of_12c.scale.low, -of_12c.scale.high);
    EXPECT_DOUBLE_EQ(of_13c.scale.low, -of_13c.scale.high);
    // The ratio is exactly the factor applied above because the fixture's largest residual is
    // 0.012 in both series; here they are 0.012 and 1.2e-5. A scale shared by the panels would
    // give 1.
    EXPECT_NEAR(of_12c.scale.high / of_13c.scale.high, 1e3, 1e-9);
    EXPECT_EQ(of_12c.ticks.power, of_13c.ticks.power);

    TempDir dir;
    const Rendered rendered = render(dir, fit_figure_svg(fit, {}));
    ASSERT_EQ(rendered.problem, "");
    for (const Residual& r : fit.residuals) {
        const ResidualPanel& own = r.type == 12 ? of_12c : of_13c;
        const ResidualPanel& other = r.type == 12 ? of_13c : of_12c;
        const double x = axis_position(layout.x, r.conc) * pixels_per_point;
        const Rgb at = pixel_at(rendered.png, x, axis_position(own.scale, r.residual) * pixels_per_point);
        const std::string_view colour = r.type == 12 ? palette::series_12c : palette::series_13c;
        EXPECT_TRUE(close_colours(at, colour_of(std::string(colour))))
            << r.type << " at " << r.conc << ": " << describe(at);
        // Not in the other series' panel, where only the other colour is drawn.
        const double y = axis_position(other.scale, r.residual);
        // A 12C residual of 0.01 lies far outside a scale made for 1.2e-5, so there is no pixel to
        // look at. The 13C residuals do fall inside the 12C panel, close to its zero line, and are
        // checked there.
        if (y < other.box.y || y > other.box.bottom()) continue;
        const Rgb there = pixel_at(rendered.png, x, y * pixels_per_point);
        EXPECT_FALSE(close_colours(there, colour_of(std::string(colour)))) << r.type << " at " << r.conc;
    }
}

TEST(FitFigure, ZeroConcentrationsSitLeftOfTheBreakOnALogarithmicAxis) {
    const DataSetFit fit = fit_with_zero_concentrations();
    FigureOptions options;
    options.log_x = true;
    const std::string svg = fit_figure_svg(fit, options);
    TempDir dir;
    const Rendered rendered = render(dir, svg);
    ASSERT_EQ(rendered.problem, "");
    const FitFigureLayout layout = fit_figure_layout(fit, options);
    // zero_at is NaN when the axis has no place for zero, and then the comparisons below would
    // fail without saying why.
    ASSERT_TRUE(std::isfinite(layout.x.zero_at));
    EXPECT_LT(layout.x.zero_at, layout.x.start);
    EXPECT_GE(layout.x.zero_at, layout.rates.x);

    // The fixture appends the zero concentrations after the ten others, 12C at index 10 and 13C at
    // 11.
    const Residual& zero_12c = fit.residuals[10];
    const Residual& zero_13c = fit.residuals[11];
    ASSERT_EQ(zero_12c.conc, 0.0);
    // A logarithm has no value at zero, so the position must be the reserved place itself,
    // compared exactly.
    EXPECT_EQ(axis_position(layout.x, zero_12c.conc), layout.x.zero_at);
    const Rgb at_12c = observation_pixel(rendered, layout, zero_12c);
    const Rgb at_13c = observation_pixel(rendered, layout, zero_13c);
    EXPECT_TRUE(close_colours(at_12c, colour_of(std::string(palette::series_12c)))) << describe(at_12c);
    EXPECT_TRUE(close_colours(at_13c, colour_of(std::string(palette::series_13c)))) << describe(at_13c);
    // The place is labelled "0" under the lower panel.
    EXPECT_NE(svg.find("<text x=\"" + svg_number(layout.x.zero_at) + "\" y=\""), std::string::npos);
    ASSERT_FALSE(layout.x_ticks.labels.empty());
    EXPECT_EQ(layout.x_ticks.labels[0][0].text, "0");
}

// At a limit of K the curves are the limit's: the plateau, which begins at
// once above 0 (the step drawn upright at 0), or the line of the initial
// slope. Sampled where no observation is.
TEST(FitFigure, DrawsTheLimitCurves) {
    struct Sample {
        double conc, rate;
        std::string_view colour;
    };
    // With A = 1 the 12C rate is 1 - f. As K -> 0, f is 0.4, so 12C lies at 0.6, and at c = 0 the
    // rates 0.2 and 0.8 are the middles of the upright steps from 0 to 0.4 and from 1 to 0.6. As K
    // -> infinity, f = 0.1 c gives 0.3 and 0.7 at c = 3, and 0.15 and 0.85 at c = 1.5.
    const struct {
        KLimit limit;
        std::vector<Sample> samples;
    } cases[] = {
        {KLimit::zero,
         {{3.0, 0.4, palette::series_13c},
          {3.0, 0.6, palette::series_12c},
          {0.0, 0.2, palette::series_13c},
          {0.0, 0.8, palette::series_12c}}},
        {KLimit::infinity,
         {{3.0, 0.3, palette::series_13c},
          {3.0, 0.7, palette::series_12c},
          {1.5, 0.15, palette::series_13c},
          {1.5, 0.85, palette::series_12c}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.limit));
        const DataSetFit fit = fit_at_k_limit(c.limit);
        TempDir dir;
        const Rendered rendered = render(dir, fit_figure_svg(fit, {}));
        ASSERT_EQ(rendered.problem, "");
        const FitFigureLayout layout = fit_figure_layout(fit, {});
        // The curves are in the legend, as at a finite K.
        EXPECT_TRUE(layout.legend.at(0).line);
        for (const Sample& s : c.samples) {
            SCOPED_TRACE(std::to_string(s.conc) + ", " + std::to_string(s.rate));
            const Rgb at = pixel_at(rendered.png, axis_position(layout.x, s.conc) * pixels_per_point,
                                    axis_position(layout.rate, s.rate) * pixels_per_point);
            EXPECT_TRUE(close_colours(at, colour_of(std::string(s.colour)))) << describe(at);
        }
        // Above the plateau's step, and off the line, nothing is drawn.
        const Rgb off = pixel_at(rendered.png, axis_position(layout.x, 3.0) * pixels_per_point,
                                 axis_position(layout.rate, 0.5) * pixels_per_point);
        // At c = 3 a rate of 0.5 is midway between the two series at either limit: 0.4 and 0.6, or
        // 0.3 and 0.7.
        EXPECT_TRUE(close_colours(off, {255, 255, 255})) << describe(off);
    }
}

// Without zero concentrations a logarithmic axis needs no place for them.
TEST(FitFigure, NoBreakWithoutZeroConcentrations) {
    FigureOptions options;
    options.log_x = true;
    const FitFigureLayout layout = fit_figure_layout(two_series_fit(), options);
    EXPECT_TRUE(std::isnan(layout.x.zero_at));
    // With nothing set aside for zero, the logarithmic part begins at the panel's left edge.
    EXPECT_EQ(layout.x.start, layout.rates.x);
}

TEST(FitFigure, FixedSizeTextAsTextAndOnlyAGenericFont) {
    const std::string svg = fit_figure_svg(two_series_fit(), {});
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix. The text stops at the height's opening quote: the width is fixed, the height is not.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"252.00pt\" height=\"", 0), 0u);
    EXPECT_NE(svg.find(" font-family=\"sans-serif\">"), std::string::npos);
    // Searches again from just past the first match, so a second font-family anywhere would fail.
    EXPECT_EQ(svg.find("font-family", svg.find("font-family") + 1), std::string::npos);
    EXPECT_EQ(svg.find("<path"), std::string::npos);
    for (const char* text :
         {">Substrate concentration<", ">CH\u2084 production rate<", ">Residual<",
          ">\u00b9\u00b2C series: A \u2212 f(c)<", ">\u00b9\u00b3C series: f(c)<", ">Model 3: a + s\u00b7c<",
          ">95 % confidence bands<", ">\u00b9\u00b2C<", ">\u00b9\u00b3C<"}) {
        // The angle brackets around each string tie it to the whole content of a text element, so
        // part of a longer label does not pass.
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    }
}

TEST(FitFigure, ModelThreesTotalOnlyWithModelThree) {
    DataSetFit fit = two_series_fit();
    fit.model3.reset();
    const std::string svg = fit_figure_svg(fit, {});
    EXPECT_EQ(svg.find("Model 3"), std::string::npos);
    // Absence is what is tested, so this pattern has to stay the one in which the figure draws
    // model 3's line.
    EXPECT_EQ(svg.find("stroke-dasharray=\"3 2\""), std::string::npos);
}

// The data set's name and both axis labels reach the document by separate ways, so each carries
// characters that XML reserves. Parsing at the end catches any that slipped through raw.
TEST(FitFigure, EscapesTheNamesItWasGiven) {
    DataSetFit fit = two_series_fit();
    fit.name = "a<b & \"c\" 'd'>";
    FigureOptions options;
    options.x_label = "[S] <mM> & more";
    options.y_label = "\"rate\" 'nmol'";
    const std::string svg = fit_figure_svg(fit, options);
    EXPECT_NE(svg.find("<title>Fit of a&lt;b &amp; &quot;c&quot; &#39;d&#39;&gt;</title>"), std::string::npos);
    EXPECT_NE(svg.find(">[S] &lt;mM&gt; &amp; more<"), std::string::npos);
    EXPECT_NE(svg.find(">&quot;rate&quot; &#39;nmol&#39;<"), std::string::npos);
    TempDir dir;
    EXPECT_EQ(render(dir, svg).problem, "");
}

// The input's units join the usual axis titles; a title given keeps to itself.
TEST(FitFigure, TheInputsUnitsJoinTheUsualTitles) {
    DataSetFit fit = two_series_fit();
    fit.conc_unit = "mM";
    fit.rate_unit = "nmol g-1 h-1";
    const std::string svg = fit_figure_svg(fit, {});
    EXPECT_NE(svg.find(">Substrate concentration (mM)<"), std::string::npos);
    EXPECT_NE(svg.find(">CH\u2084 production rate (nmol g-1 h-1)<"), std::string::npos);
    FigureOptions options;
    options.x_label = "Acetate";
    const std::string given = fit_figure_svg(fit, options);
    EXPECT_NE(given.find(">Acetate<"), std::string::npos);
    EXPECT_NE(given.find(">CH\u2084 production rate (nmol g-1 h-1)<"), std::string::npos);
    // With a power of ten, one pair of parentheses holds it and the unit.
    for (Residual& r : fit.residuals) r.conc *= 1e-6;
    const std::string scaled = fit_figure_svg(fit, {});
    // The concentrations now run from 2.5e-7 to 4e-6, so the title takes out a factor of 10 to the
    // -6. A dy shift in SVG carries on into the text after it, so the exponent's rise of 3 is
    // undone before the unit, which would otherwise stand raised as well.
    EXPECT_NE(scaled.find(">Substrate concentration (\u00d710</tspan><tspan dy=\"-3.00\" font-size=\"5.25\">"
                          "\u22126</tspan><tspan dy=\"3.00\"> mM)<"),
              std::string::npos)
        << scaled;
}

TEST(FitFigure, NoFigureOfAFailedDataSet) {
    DataSetFit fit = two_series_fit();
    // The error alone decides: the estimates, curves and residuals are all still there, and the
    // result is an empty string.
    fit.error = "too few observations";
    EXPECT_EQ(fit_figure_svg(fit, {}), "");
}

// Results no analysis would give still make a document that parses.
TEST(FitFigure, StrangeResultsStillDraw) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Each case starts from a fresh fixture and spoils one aspect of it, so the cases do not
    // affect each other.
    const auto with = [](auto change) {
        DataSetFit fit = two_series_fit();
        change(fit);
        return fit;
    };
    const DataSetFit cases[] = {
        with([](DataSetFit& f) { f.residuals.clear(); }),
        with([](DataSetFit& f) {
            // Values that are not finite, and finite ones so large that the span of a range can
            // overflow.
            f.residuals = {{nan, inf, 12, nan, nan}, {-inf, 1e308, 13, 0.0, -1e308}};
        }),
        with([](DataSetFit& f) {
            // All observations at one point with zero residuals, which leaves the data's ranges
            // without any width.
            f.residuals = {{2.0, 0.5, 12, 0.5, 0.0}, {2.0, 0.5, 13, 0.5, 0.0}};
        }),
        with([](DataSetFit& f) {
            // A negative concentration, a residual so small that it is subnormal, and a type that
            // belongs to neither series.
            f.residuals = {{-1.0, -2.0, 12, 0.0, 1e-320}, {0.0, 0.0, 99, 0.0, 0.0}};
        }),
        with([](DataSetFit& f) {
            f.estimates.reset();
            // With K = -1 the denominator K + c is zero at c = 1, where the fixture has an
            // observation, so the curve has a pole inside the range.
            f.model2->parameters = {1.0, 5.0, -1.0, nan, nan};
        }),
        with([](DataSetFit& f) {
            f.estimates.reset();
            f.model2.reset();
            // With model 2 gone, only model 3's line is left, with an intercept and a slope near
            // the top of what a double holds.
            f.model3->parameters.intercept = 1e300;
            f.model3->parameters.slope = -1e300;
        }),
    };
    for (const bool log_x : {false, true}) {
        FigureOptions options;
        options.log_x = log_x;
        for (const DataSetFit& fit : cases) {
            // A new directory for each render, so an image left by an earlier case cannot stand in
            // for one that was not written.
            TempDir dir;
            EXPECT_EQ(render(dir, fit_figure_svg(fit, options)).problem, "") << (log_x ? "log" : "linear");
        }
    }
}

}  // namespace
}  // namespace tarnek::testing
