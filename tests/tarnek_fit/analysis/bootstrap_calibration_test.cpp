// The bootstrap's calibration of the chi-square references: profile
// intervals at a cut-off from the replicates, and Bartlett-corrected tests.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/stats/chi_square.hpp"
#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/analysis/example_observations.hpp"
#include "tarnek_fit/analysis/profile_intervals.hpp"

namespace tarnek::testing {
namespace {

// The 95 % point of the chi-square on one degree of freedom: the cut-off that decides below on
// which side of the uncalibrated interval each calibrated bound has to lie.
constexpr double q95 = 3.841458820694124;

FitOptions with_bootstrap(int replicates, bool intervals = true) {
    FitOptions options;
    options.bootstrap = replicates;
    options.intervals = intervals;
    return options;
}

// Twice the drop in log-likelihood from the free fit of model 2 to the profile with `term` held at
// `value`: log-likelihoods of 50 and 48 give 4.0. It dereferences `fit.model2` unchecked, so call
// it after the fit is known to have succeeded.
double deviance_at(const HeldProfile& profile, const DataSetFit& fit, Term term, double value) {
    return 2.0 * (fit.model2->log_lik - profile.at(profiled(term), value).log_lik);
}

TEST(BootstrapCalibration, CalibratedBoundsLieWhereTheProfileCrossesTheirCutOff) {
    const std::vector<Observation> data = example_observations();
    const DataSetFit fit = analyse_data_set("ch4mm.dat", data, with_bootstrap(99));
    ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
    // Built from the observations rather than taken from the fit, so the bounds are held against a
    // profile evaluated apart from the analysis that found them.
    const HeldProfile profile(data);
    for (const Term term : all_terms) {
        const Estimate& e = fit.estimates->terms[term];
        const std::string_view symbol = name(term);
        ASSERT_TRUE(e.calibrated.has_value()) << symbol;
        const CalibratedInterval& c = *e.calibrated;
        // Wide limits that catch a degenerate cut-off, near zero or far out in the tail, before
        // the bounds are judged by it.
        EXPECT_GT(c.cutoff, 0.5) << symbol;
        EXPECT_LT(c.cutoff, 20.0) << symbol;
        // Both sides must be closed here, since the loop below dereferences them; a profile that
        // never reaches the cut-off on one side would stop the test at this line.
        ASSERT_TRUE(c.interval.low && c.interval.high) << symbol;
        for (const double bound : {*c.interval.low, *c.interval.high})
            EXPECT_NEAR(deviance_at(profile, fit, term, bound), c.cutoff, 1.0E-6) << symbol << " at " << bound;
        // A larger cut-off than the chi-square's widens the interval, a smaller narrows it.
        const ProfileInterval& chi = *e.profile;
        // With a cut-off of 5.0 the calibrated low must lie strictly below the chi-square's low
        // and the high strictly above; with 3.0 both must lie strictly inside.
        if (c.cutoff > q95) {
            EXPECT_LT(*c.interval.low, *chi.low) << symbol;
            EXPECT_GT(*c.interval.high, *chi.high) << symbol;
        } else {
            EXPECT_GT(*c.interval.low, *chi.low) << symbol;
            EXPECT_LT(*c.interval.high, *chi.high) << symbol;
        }
    }
}

TEST(BootstrapCalibration, BartlettCorrectionIsReferredToTheChiSquare) {
    const DataSetFit fit = analyse_data_set("ch4mm.dat", example_observations(), with_bootstrap(99));
    ASSERT_EQ(fit.tests.size(), 2u);
    for (const TestResult& t : fit.tests) {
        ASSERT_TRUE(t.bootstrap && t.bootstrap->bartlett) << name(t.test);
        const BartlettCorrected& b = *t.bootstrap->bartlett;
        EXPECT_GT(b.statistic, 0.0);
        // The correction changes the statistic and leaves the degrees of freedom alone: the
        // p-value is the upper tail at the corrected statistic with the test's own `t.df`.
        EXPECT_DOUBLE_EQ(b.p_value, chi_square_upper_tail(b.statistic, t.df));
    }
}

TEST(BootstrapCalibration, NothingCalibratedWithoutTheBootstrapOrTheProfiles) {
    const std::vector<Observation> data = example_observations();
    const DataSetFit plain = analyse_data_set("ch4mm.dat", data, {});
    // The bootstrap runs here but the intervals are off, so there is no profile for a replicate
    // cut-off to be applied to.
    const DataSetFit no_profiles = analyse_data_set("ch4mm.dat", data, with_bootstrap(19, false));
    for (const Term term : all_terms) {
        EXPECT_FALSE(plain.estimates->terms[term].calibrated.has_value());
        EXPECT_FALSE(no_profiles.estimates->terms[term].calibrated.has_value());
    }
    for (const TestResult& t : plain.tests) EXPECT_FALSE(t.bootstrap.has_value());
    // The Bartlett correction needs no profiles.
    for (const TestResult& t : no_profiles.tests) EXPECT_TRUE(t.bootstrap && t.bootstrap->bartlett);
}

}  // namespace
}  // namespace tarnek::testing
