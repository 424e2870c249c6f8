// The Model II summary and the acetoclastic percentage.

#include "core/models/model2_summary.hpp"

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "support/memory_records.hpp"
#include "support/observation_sets.hpp"

namespace tarnek {
namespace {

using testing::RecordingFaults;
using testing::worked_example;

// With m = conc / (K + conc), each 12C value plus B * m estimates the total: 1.025, 1.02 and
// 1.01636, whose mean is a. The squared deviations from it sum to s12, and v12 = s12 / 3.
TEST(Model2Summary, TotalProductionAndResidualVariancesOfTheWorkedExample) {
    const Model2Summary s = summarise_model2(worked_example(), 0.15, 0.05);
    EXPECT_EQ(s.n12, 3);
    EXPECT_NEAR(s.a, 1.0204545, 1e-7);
    EXPECT_NEAR(s.s12, 3.76033e-5, 1e-10);
    EXPECT_NEAR(s.s13, 1.382231e-4, 1e-10);
    EXPECT_NEAR(s.v12, 1.2534435e-5, 1e-12);
    EXPECT_NEAR(s.v13, 4.6074380e-5, 1e-12);
}

TEST(Model2Summary, AnotherCarbonTypeCountsOnlyInTheDivisorOfThe13CVariance) {
    std::vector<Observation> data = worked_example();
    data.push_back({0.30, 5.0, 14});
    const Model2Summary base = summarise_model2(worked_example(), 0.15, 0.05);
    const Model2Summary s = summarise_model2(data, 0.15, 0.05);
    EXPECT_EQ(s.a, base.a);
    EXPECT_EQ(s.s12, base.s12);
    EXPECT_EQ(s.s13, base.s13);
    EXPECT_EQ(s.v12, base.v12);
    // The divisor is all observations less the 12C ones, 7 - 3 = 4, although the 13C sum still has
    // three terms.
    EXPECT_EQ(s.v13, base.s13 / 4);
}

// With n12 = 0 both the mean and the variance come from 0 / 0.
TEST(Model2Summary, NoObservationOf12CGivesANotANumberWithoutAFault) {
    const std::vector<Observation> data = {{0.1, 0.05, 13}};
    const Model2Summary s = summarise_model2(data, 0.15, 0.05);
    EXPECT_TRUE(std::isnan(s.a));
    EXPECT_TRUE(std::isnan(s.v12));
}

// Packed as AA, AB, BB, then the three entries for K, which are zero here.
constexpr std::array<double, 6> percentage_covariance = {0.04, 0.01, 0.09, 0.0, 0.0, 0.0};

TEST(AcetoclasticPercentage, DeltaMethodStandardError) {
    RecordingFaults faults;
    const Percentage p = acetoclastic_percentage(2.0, 0.5, percentage_covariance, faults);
    EXPECT_DOUBLE_EQ(p.value, 25.0);
    // The ratio is r = 0.5 / 2 = 0.25 and its variance (0.09 - 2 * 0.25 * 0.01 + 0.0625 * 0.04) /
    // 4 = 0.021875; the factor 100 turns its root into a percentage.
    EXPECT_NEAR(p.standard_error, 100.0 * std::sqrt(0.021875), 1e-12);
    EXPECT_TRUE(faults.faults.empty());
}

TEST(AcetoclasticPercentage, AZeroTotalProductionDividesWithoutAFault) {
    RecordingFaults faults;
    const Percentage p = acetoclastic_percentage(0.0, 0.5, percentage_covariance, faults);
    EXPECT_TRUE(std::isinf(p.value));
    // Either infinity or not-a-number is accepted here.
    EXPECT_FALSE(std::isfinite(p.standard_error));
    EXPECT_TRUE(faults.faults.empty());
}

TEST(AcetoclasticPercentage, ANegativeVarianceOfTheRatioIsADomainFault) {
    RecordingFaults faults;
    // A covariance of 1.0 is impossible beside variances 0.04 and 0.09, and makes the ratio's
    // variance (0.09 - 0.5 + 0.0025) / 4 = -0.101875, so the square root faults. Three entries
    // suffice, since K plays no part.
    const std::array<double, 3> covariance = {0.04, 1.0, 0.09};
    acetoclastic_percentage(2.0, 0.5, covariance, faults);
    ASSERT_EQ(faults.faults.size(), 1u);
    EXPECT_EQ(faults.faults[0].fault_class, FaultClass::floating_point_domain);
    EXPECT_EQ(faults.faults[0].subclass, 35);
}

}  // namespace
}  // namespace tarnek
