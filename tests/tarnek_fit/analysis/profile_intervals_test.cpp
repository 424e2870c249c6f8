#include "tarnek_fit/analysis/profile_intervals.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/analysis/example_observations.hpp"

namespace tarnek::testing {
namespace {

constexpr double q95 = 3.841458820694124;

double estimate_of(const DataSetFit& fit, Term term) { return fit.estimates->terms[term].estimate; }

// 2 (l_hat - l_p) at one value, maximised from the fit.
double deviance_at(const Model2Likelihood& likelihood, const DataSetFit& fit, Term term, double value) {
    ParameterPoint from{estimate_of(fit, Term::A), estimate_of(fit, Term::B), estimate_of(fit, Term::K)};
    return 2.0 * (fit.model2->log_lik - profile_log_lik(likelihood, term, value, from));
}

TEST(ProfileIntervals, BoundsLieWhereAScanOfTheProfileCrossesTheCutOff) {
    const std::vector<Observation> data = example_observations();
    const DataSetFit fit = analyse_data_set("ch4mm.dat", data, {});
    ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
    const Model2Likelihood likelihood(data);
    for (const Term term : all_terms) {
        const Estimate& e = fit.estimates->terms[term];
        const std::string_view symbol = name(term);
        ASSERT_TRUE(e.profile.has_value()) << symbol;
        ASSERT_TRUE(e.profile->low && e.profile->high) << symbol;
        EXPECT_LT(*e.profile->low, e.estimate);
        EXPECT_GT(*e.profile->high, e.estimate);
        // A scan from the estimate outwards stays below the cut-off up to
        // each bound and passes it just beyond.
        for (const double bound : {*e.profile->low, *e.profile->high}) {
            for (int i = 1; i < 50; ++i) {
                const double value = e.estimate + (bound - e.estimate) * i / 50.0;
                EXPECT_LT(deviance_at(likelihood, fit, term, value), q95) << symbol << " at " << value;
            }
            const double inside = e.estimate + (bound - e.estimate) * (1.0 - 1.0E-6);
            const double outside = e.estimate + (bound - e.estimate) * (1.0 + 1.0E-6);
            EXPECT_LT(deviance_at(likelihood, fit, term, bound - (bound - inside)), q95) << symbol;
            EXPECT_GT(deviance_at(likelihood, fit, term, outside), q95) << symbol;
        }
        // Beside the Wald interval, for comparison.
        ASSERT_TRUE(e.wald.has_value()) << symbol;
        EXPECT_NEAR(e.wald->low, e.estimate - std::sqrt(q95) * e.std_error, 1.0E-15);
    }
}

TEST(ProfileIntervals, AnOpenBoundIsReportedAsOpen) {
    // The 13C series rises almost in a straight line: large K cannot be ruled out.
    std::vector<Observation> data;
    const double wobble[] = {0.004, -0.003, 0.002, -0.004, 0.003, -0.002, 0.001, -0.001};
    for (int i = 0; i < 8; ++i) {
        const double c = 0.25 * (i + 1);
        const double f = 0.5 * c / (20.0 + c);
        data.push_back({c, 1.0 - f + wobble[(i + 3) % 8], carbon12});
        data.push_back({c, f + wobble[i], carbon13});
    }
    const DataSetFit fit = analyse_data_set("linear", data, {});
    ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
    const Estimate& k = fit.estimates->terms[Term::K];
    ASSERT_TRUE(k.profile.has_value());
    EXPECT_FALSE(k.profile->high.has_value());
    EXPECT_TRUE(k.profile->low.has_value());
    bool said = false;
    for (const std::string& w : fit.warnings)
        said = said || w == "the 95 % profile interval of K is not bounded above at this level";
    EXPECT_TRUE(said);
}

TEST(ProfileIntervals, AFitThatIsNotTheOptimumIsFoundOut) {
    const std::vector<Observation> data = example_observations();
    const DataSetFit fit = analyse_data_set("ch4mm.dat", data, {});
    const Model2Likelihood likelihood(data);
    // Pretend the optimum lies a little off: the profile climbs above it.
    const ParameterPoint off{estimate_of(fit, Term::A), estimate_of(fit, Term::B) * 1.02, estimate_of(fit, Term::K)};
    const double l_off = likelihood.log_lik(off.a, off.b, off.k);
    const ProfileIntervals found = profile_intervals(likelihood, off, l_off, {0.0034, 0.0022, 0.0026, 0.22},
                                                     ProfileSettings{q95, std::log(0.005) - 12, std::log(1.0) + 12});
    ASSERT_TRUE(found.higher.has_value());
    EXPECT_GT(likelihood.log_lik(found.higher->a, found.higher->b, found.higher->k), l_off);
}

}  // namespace
}  // namespace tarnek::testing
