/*
 * Checks the information matrix of the Model II parameters A, B and K, and the covariance found by
 * inverting it, against figures for one small data set. The same B, K and residual variances go
 * into both calculations, so the expected covariance is the inverse of the expected information.
 * The remaining tests feed in foreign carbon types, empty data and variances or designs without an
 * ordinary inverse, where the nullity and status carry the answer.
 */
#include "core/models/model2_covariance.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/models/model2_information.hpp"
#include "support/observation_sets.hpp"

namespace tarnek {
namespace {

using testing::worked_example;

constexpr double example_b = 0.15;
constexpr double example_k = 0.05;
// The residual sums of squares of the worked example at this B and K, each divided by its three
// observations: 3.76033E-5 / 3 and 1.382231E-4 / 3.
constexpr double example_v12 = 1.2534435E-5;
constexpr double example_v13 = 4.6074380E-5;

// The bound is relative because entries range from about 1E-5 in the covariance to 1E5 in the
// information. A tolerance of 5e-6 covers the rounding of an expected figure given to six digits.
void expect_relative(double actual, double expected, double tolerance) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance);
}

TEST(Model2Information, WorkedExample) {
    std::array<double, 6> info{};
    model2_information(worked_example(), example_b, example_k, example_v12, example_v13, info);
    // Packed by columns of the upper triangle: AA, AB, BB, AK, BK, KK. With m = conc / (K + conc),
    // concentrations 0.05, 0.20 and 0.50 give m = 0.5, 0.8 and 0.90909, so AA = 3 / v12 =
    // 2.39341E5 and AB = -2.20909 / v12 = -1.76242E5.
    const std::array<double, 6> expected{2.39341E5, -1.76242E5, 1.74192E5, 1.17910E5, -9.99005E4, 8.67052E4};
    for (std::size_t p = 0; p < 6; ++p) {
        SCOPED_TRACE(p + 1);
        expect_relative(info[p], expected[p], 5e-6);
    }
}

TEST(Model2Information, OtherCarbonTypesChangeNothing) {
    std::array<double, 6> plain{};
    model2_information(worked_example(), example_b, example_k, example_v12, example_v13, plain);

    // Types 14, 0 and -13 must all be passed over; -13 shows that the sign matters too.
    const std::vector<Observation> mixed = {{0.30, 5.0, 14},  {0.05, 0.95, 12}, {0.20, 0.90, 12},
                                            {0.10, 0.3, 0},   {0.50, 0.88, 12}, {0.05, 0.07, 13},
                                            {0.20, 0.11, 13}, {0.50, 0.14, 13}, {0.70, 0.2, -13}};
    std::array<double, 6> with_others{};
    model2_information(mixed, example_b, example_k, example_v12, example_v13, with_others);
    EXPECT_EQ(with_others, plain);
}

TEST(Model2Information, EveryPositionIsRewritten) {
    std::array<double, 6> info;
    // Old contents must not be added to: a not-a-number left in any position would fail the
    // comparison with 0.
    info.fill(std::numeric_limits<double>::quiet_NaN());
    model2_information({}, example_b, example_k, 1.0, 1.0, info);
    for (double x : info) EXPECT_EQ(x, 0.0);
}

TEST(Model2Covariance, WorkedExampleIsAFullRankInverse) {
    const Model2Covariance result = model2_covariance(worked_example(), example_b, example_k, example_v12, example_v13);
    EXPECT_EQ(result.nullity, 0);
    EXPECT_EQ(result.status, FactorisationStatus::success);
    const std::array<double, 6> expected{1.94589E-5, 1.33005E-5, 2.60149E-5, -1.11375E-5, 1.18868E-5, 4.03749E-5};
    for (std::size_t p = 0; p < 6; ++p) {
        SCOPED_TRACE(p + 1);
        expect_relative(result.covariance[p], expected[p], 5e-6);
    }
}

// Each series at one concentration: the 12C rows of the information matrix
// span (A, m) and the 13C rows m alone, so B and K are not told apart.
const std::vector<Observation> one_concentration_per_series = {{0.05, 0.95, 12}, {0.05, 0.93, 12}, {0.05, 0.96, 12},
                                                               {0.20, 0.10, 13}, {0.20, 0.11, 13}, {0.20, 0.12, 13}};

struct WithoutCovarianceCase {
    const char* name;
    std::vector<Observation> data;
    double v12;
    double v13;
    int nullity;
    FactorisationStatus status;
};

// Repeated rows within a series leave rank 2 for three parameters, so nullity is 1 while the
// status stays success: both fields must be looked at. A negative or not-a-number v12 spoils the
// first pivot, 3 / v12; a not-a-number v13 leaves that pivot intact and spoils the second.
TEST(Model2Covariance, SingularOrIndefiniteInformationIsReportedNotHidden) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr FactorisationStatus success = FactorisationStatus::success;
    constexpr FactorisationStatus indefinite = FactorisationStatus::not_positive_semidefinite;
    const std::vector<WithoutCovarianceCase> cases = {
        {"one concentration per series", one_concentration_per_series, example_v12, example_v13, 1, success},
        {"one observation per series", {{0.1, 0.9, 12}, {0.2, 0.1, 13}}, 1.0, 1.0, 1, success},
        // 1/0 puts infinities in the 13C terms: a zero pivot, then a fault.
        {"zero 13C variance", worked_example(), example_v12, 0.0, 1, indefinite},
        {"not-a-number 12C variance", worked_example(), nan, example_v13, 0, indefinite},
        {"negative 12C variance", worked_example(), -example_v12, example_v13, 0, indefinite},
        {"not-a-number 13C variance", worked_example(), example_v12, nan, 0, indefinite},
    };
    for (const WithoutCovarianceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Model2Covariance result = model2_covariance(c.data, example_b, example_k, c.v12, c.v13);
        EXPECT_EQ(result.nullity, c.nullity);
        EXPECT_EQ(result.status, c.status);
    }
}

}  // namespace
}  // namespace tarnek
