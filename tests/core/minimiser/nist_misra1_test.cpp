// Two reference problems with certified results (Misra1a and Misra1d, 14
// observations each): the minimiser, with the settings the program uses, on
// the profile log-likelihood (n/2) ln(RSS) of (b1, b2), from both published
// starts and with steps of 10 % and of 1 % of the start.

#include <array>
#include <cmath>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/minimiser/minimise.hpp"

namespace tarnek::testing {
namespace {

struct Observation {
    double y;
    double x;
};

// The observations, y (volume) then x (pressure).
constexpr std::array<Observation, 14> misra1 = {{
    {10.07, 77.6},
    {14.73, 114.9},
    {17.94, 141.1},
    {23.93, 190.8},
    {29.61, 239.9},
    {35.18, 289.0},
    {40.02, 332.8},
    {44.82, 378.4},
    {50.76, 434.8},
    {55.05, 477.3},
    {61.01, 536.8},
    {66.40, 593.1},
    {75.47, 689.1},
    {81.78, 760.0},
}};

using Model = double (*)(double b1, double b2, double x);

double misra1a(double b1, double b2, double x) { return b1 * (1.0 - std::exp(-b2 * x)); }
double misra1d(double b1, double b2, double x) { return b1 * b2 * x / (1.0 + b2 * x); }

struct Problem {
    const char* name;
    Model model;
    std::array<double, 2> start;
    std::array<double, 2> certified;
    std::array<double, 2> certified_sd;  // with RSS / (n - p) as the variance
    double step_fraction;
};

// gtest shows a problem by its name, not by a dump of its bytes.
void PrintTo(const Problem& p, std::ostream* out) { *out << p.name; }

class NistMisra1 : public ::testing::TestWithParam<Problem> {};

TEST_P(NistMisra1, MatchesTheCertifiedValuesAndStandardErrors) {
    const Problem& p = GetParam();
    const double n = static_cast<double>(misra1.size());
    const Objective objective = [&p, n](std::span<const double> b, double& value) {
        double rss = 0.0;
        for (const Observation& o : misra1) {
            const double r = o.y - p.model(b[0], b[1], o.x);
            rss += r * r;
        }
        value = n / 2.0 * std::log(rss);
    };
    const std::array<double, 2> step{p.start[0] * p.step_fraction, p.start[1] * p.step_fraction};
    const MinimiserSettings settings{.max_evals = 50000,
                                     .print_every = -1,
                                     .stop_tol = 1.0E-6,
                                     .check_every = 10,
                                     .fit_quadratic = true,
                                     .min_rise = 1.0E-6};
    const MinimiserResult result = minimise(objective, p.start, step, settings);

    EXPECT_EQ(result.end, MinimiserEnd::converged);
    ASSERT_EQ(result.point.size(), 2U);
    ASSERT_EQ(result.covariance.size(), 3U);
    const std::vector<double>& cov = result.covariance;
    // Eight significant digits.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(result.point[i], p.certified[i], 5.0E-9 * p.certified[i]) << "b" << i + 1;
    }
    // The maximum-likelihood standard errors: the published ones scaled to
    // the variance RSS / n.
    const double scale = std::sqrt((n - 2.0) / n);
    EXPECT_NEAR(std::sqrt(cov[0]), p.certified_sd[0] * scale, 0.005 * p.certified_sd[0] * scale);
    EXPECT_NEAR(std::sqrt(cov[2]), p.certified_sd[1] * scale, 0.005 * p.certified_sd[1] * scale);
}

constexpr std::array<double, 2> a_certified{2.3894212918E+02, 5.5015643181E-04};
constexpr std::array<double, 2> a_sd{2.7070075241E+00, 7.2668688436E-06};
constexpr std::array<double, 2> d_certified{4.3736970754E+02, 3.0227324449E-04};
constexpr std::array<double, 2> d_sd{3.6489174345E+00, 2.9334354479E-06};

INSTANTIATE_TEST_SUITE_P(
    Starts, NistMisra1,
    ::testing::Values(Problem{"Misra1aStart1Step10", misra1a, {500.0, 1.0E-4}, a_certified, a_sd, 0.1},
                      Problem{"Misra1aStart1Step1", misra1a, {500.0, 1.0E-4}, a_certified, a_sd, 0.01},
                      Problem{"Misra1aStart2Step10", misra1a, {250.0, 5.0E-4}, a_certified, a_sd, 0.1},
                      Problem{"Misra1aStart2Step1", misra1a, {250.0, 5.0E-4}, a_certified, a_sd, 0.01},
                      Problem{"Misra1dStart1Step10", misra1d, {500.0, 1.0E-4}, d_certified, d_sd, 0.1},
                      Problem{"Misra1dStart1Step1", misra1d, {500.0, 1.0E-4}, d_certified, d_sd, 0.01},
                      Problem{"Misra1dStart2Step10", misra1d, {450.0, 3.0E-4}, d_certified, d_sd, 0.1},
                      Problem{"Misra1dStart2Step1", misra1d, {450.0, 3.0E-4}, d_certified, d_sd, 0.01}),
    [](const ::testing::TestParamInfo<Problem>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace tarnek::testing
