// The Model II summary and the acetoclastic percentage.

#include "console_run/model2_report.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "runtime/run_time.hpp"
#include "support/fake_console.hpp"
#include "support/observation_sets.hpp"

namespace {

using tarnek::ObservationSet;
using tarnek::RunTime;
using tarnek::testing::FakeConsole;

ObservationSet six_observations() { return tarnek::testing::worked_example(); }

// Each variance is its sum of squares over a count: v12 is 3.76033e-5 / 3 and v13 is 1.382231e-4 /
// 3.
TEST(Model2Summary, TotalProductionAndResidualVariancesOfTheWorkedExample) {
    const tarnek::Model2Summary s = tarnek::summarise_model2(six_observations(), 0.15, 0.05);
    EXPECT_EQ(s.n12, 3);
    EXPECT_NEAR(s.a, 1.0204545, 1e-7);
    EXPECT_NEAR(s.s12, 3.76033e-5, 1e-10);
    EXPECT_NEAR(s.s13, 1.382231e-4, 1e-10);
    EXPECT_NEAR(s.v12, 1.2534435e-5, 1e-12);
    EXPECT_NEAR(s.v13, 4.6074380e-5, 1e-12);
}

TEST(Model2Summary, AnotherCarbonTypeCountsOnlyInTheDivisorOfThe13CVariance) {
    ObservationSet data = six_observations();
    // Appends in the slot after the last observation and raises the count in the same step.
    data.obs[static_cast<std::size_t>(data.n_obs++)] = {0.30, 5.0, 14};
    const tarnek::Model2Summary base = tarnek::summarise_model2(six_observations(), 0.15, 0.05);
    const tarnek::Model2Summary s = tarnek::summarise_model2(data, 0.15, 0.05);
    // Exact equality is meant: the extra observation must add nothing to these sums, not merely
    // something small.
    EXPECT_EQ(s.a, base.a);
    EXPECT_EQ(s.s12, base.s12);
    EXPECT_EQ(s.s13, base.s13);
    EXPECT_EQ(s.v12, base.v12);
    // The divisor grows from 3 to 4, because it counts the observations that are not 12C, whatever
    // their type.
    EXPECT_EQ(s.v13, base.s13 / 4);
}

TEST(Model2Summary, NoObservationOf12CGivesANotANumberWithoutAFault) {
    ObservationSet data;
    data.obs[0] = {0.1, 0.05, 13};
    data.n_obs = 1;
    // The divisions by a zero count of 12C observations must yield NaN rather than stop the run.
    const tarnek::Model2Summary s = tarnek::summarise_model2(data, 0.15, 0.05);
    EXPECT_TRUE(std::isnan(s.a));
    EXPECT_TRUE(std::isnan(s.v12));
}

TEST(AcetoclasticPercentage, DeltaMethodStandardError) {
    FakeConsole console;
    RunTime rt(console);
    const std::array<double, 6> covariance = {0.04, 0.01, 0.09, 0.0, 0.0, 0.0};
    const tarnek::Percentage p = tarnek::acetoclastic_percentage(rt, 2.0, 0.5, covariance);
    // The value is 100 * 0.5 / 2.0, so the total production comes first and the acetoclastic part
    // second.
    EXPECT_DOUBLE_EQ(p.value, 25.0);
    // The variance of the ratio is 0.09 / 4 + 0.25 * 0.04 / 16 - 2 * 0.5 * 0.01 / 8 = 0.021875,
    // with the covariance packed as (1,1), (2,1), (2,2).
    EXPECT_NEAR(p.standard_error, 100.0 * std::sqrt(0.021875), 1e-12);
}

TEST(AcetoclasticPercentage, AZeroTotalProductionDividesWithoutAFault) {
    FakeConsole console;
    RunTime rt(console);
    const std::array<double, 6> covariance = {0.04, 0.01, 0.09, 0.0, 0.0, 0.0};
    const tarnek::Percentage p = tarnek::acetoclastic_percentage(rt, 0.0, 0.5, covariance);
    EXPECT_TRUE(std::isinf(p.value));
    // Accepts infinity and NaN alike; only a finite error would be wrong here.
    EXPECT_FALSE(std::isfinite(p.standard_error));
    EXPECT_EQ(console.err, "");
}

}  // namespace
