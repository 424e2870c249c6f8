/*
 * Checks the concentration grid and the tabulated curves against a `DataSetFit` filled in by hand,
 * so no fitting runs. One helper supplies the residuals the grid is taken from; the curve test
 * then adds model 2 parameters and a covariance, and compares each point with the saturation
 * formula.
 */
#include "tarnek_fit/curves/curve_table.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek::testing {
namespace {

// The type 14 row lies at 50, above the concentrations the tests pass in, so a grid that wrongly
// took it in would end there.
DataSetFit with_concentrations(const std::vector<double>& concs) {
    DataSetFit fit;
    fit.name = "grid";
    for (const double c : concs) {
        fit.residuals.push_back({c, 0.5, 12, 0.5, 0.0});
        fit.residuals.push_back({c, 0.1, 13, 0.1, 0.0});
    }
    // Other carbon types are in no series and draw no curve.
    fit.residuals.push_back({50.0, 0.1, 14, not_a_number, not_a_number});
    return fit;
}

// Evenly spaced from 0, or log-spaced from the smallest positive
// concentration (with 0 first when one is 0); both ends the largest
// concentration itself.
TEST(CurveTable, TheGridSpansTheObservedConcentrations) {
    // A linear grid has 200 equal steps, so a largest concentration of 2.0 puts the second point
    // at 2.0 / 200 = 0.01. A logarithmic one multiplies by the 200th root of largest over
    // smallest, and a zero in front makes 202 points.
    const struct {
        const char* what;
        std::vector<double> concs;
        bool logarithmic;
        double first, second, last;
        std::size_t count;
    } cases[] = {
        {"linear", {0.005, 0.1, 1.0}, false, 0.0, 0.005, 1.0, 201},
        {"linear with a zero", {0.0, 0.3, 2.0}, false, 0.0, 0.01, 2.0, 201},
        {"logarithmic", {0.01, 0.1, 1.0}, true, 0.01, 0.01 * std::pow(100.0, 1.0 / 200.0), 1.0, 201},
        {"logarithmic with a zero", {0.0, 0.01, 1.0}, true, 0.0, 0.01, 1.0, 202},
        {"logarithmic, one concentration", {0.0, 0.2}, true, 0.0, 0.2, 0.2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> grid = table_concentrations(with_concentrations(c.concs), {0.95, c.logarithmic});
        ASSERT_EQ(grid.size(), c.count);
        EXPECT_EQ(grid.front(), c.first);
        EXPECT_NEAR(grid[1], c.second, 1e-15);
        EXPECT_EQ(grid.back(), c.last);
        // Strictly rising, so no point may repeat, even where the smallest and largest positive
        // concentrations coincide.
        for (std::size_t i = 1; i < grid.size(); ++i) EXPECT_LT(grid[i - 1], grid[i]) << i;
    }
    // A largest concentration of 0 leaves no range to span.
    EXPECT_TRUE(table_concentrations(with_concentrations({0.0}), {}).empty());
    EXPECT_TRUE(table_concentrations(with_concentrations({}), {}).empty());
}

// Each series' curve at every concentration of the grid, 12C first; the
// band where the covariance allows one.
TEST(CurveTable, BothSeriesAtEveryConcentration) {
    DataSetFit fit = with_concentrations({0.1, 0.5, 2.0});
    fit.model2 = Model2Fit{};
    // A = 1, B = 0.4, K = 0.5: at concentration 0.5 the 13C curve is 0.2 and the 12C curve 0.8.
    fit.model2->parameters = {1.0, 0.4, 0.5, 1e-4, 1e-4};
    fit.estimates = Model2Estimates{};
    fit.estimates->covariance = AbkMatrix{1e-4, 0, 0, 0, 4e-4, 0, 0, 0, 1e-2};
    const std::vector<SeriesCurve> curves = tabulated_curves(fit, {});
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].series, Series::c12);
    EXPECT_EQ(curves[1].series, Series::c13);
    for (const SeriesCurve& curve : curves) {
        ASSERT_EQ(curve.points.size(), 201u);
        for (const CurvePoint& p : curve.points) {
            const double f = 0.4 * p.conc / (0.5 + p.conc);
            EXPECT_DOUBLE_EQ(p.fitted, curve.series == Series::c12 ? 1.0 - f : f);
            ASSERT_TRUE(p.band);
            EXPECT_LE(p.band->low, p.fitted);
            EXPECT_GE(p.band->high, p.fitted);
        }
    }
    // The model and covariance stay in place, so the error alone empties the result.
    fit.error = "failed";
    EXPECT_TRUE(tabulated_curves(fit, {}).empty());
}

}  // namespace
}  // namespace tarnek::testing
