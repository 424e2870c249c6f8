// The intervals and the bootstrap as statistics: coverage and size on data
// simulated with known parameters, with fixed seeds.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/analysis/random_stream.hpp"

namespace tarnek::testing {
namespace {

// Draws artificial data sets from known parameters, analyses each one, and counts how often an
// interval contains the true value or a test rejects a hypothesis that holds. Each set comes from
// simulate with its own RandomStream, keyed by a seed, a label and numbers that include the set's
// or attempt's index, so a run can be repeated set by set. The covers overloads reduce a fitted
// interval to yes or no, and the tests add these up as 0 or 1. The counts are then compared with
// bands that leave room for binomial scatter.
struct Truth {
    double a, b, k, sd12, sd13;
};

// `per_concentration` observations of each series at each of eight concentrations.
std::vector<Observation> simulate(const Truth& t, int per_concentration, RandomStream& random) {
    // The concentrations lie on both sides of the K = 0.045 used below: the curve is at 0.1 of B
    // at 0.005 and about 0.96 of B at 1.0.
    static constexpr double conc[] = {0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0};
    std::vector<Observation> data;
    // The loop order fixes which random draw each observation gets, so changing it changes every
    // simulated set and the counts below.
    for (int type : {carbon12, carbon13})
        for (int r = 0; r < per_concentration; ++r)
            for (double c : conc) {
                const double f = t.b * c / (t.k + c);
                // One curve f serves both series: it is taken from a for 12C and stands alone for
                // 13C. Only the chosen branch draws, so each observation uses one normal.
                data.push_back(
                    {c, type == carbon12 ? t.a - f + t.sd12 * random.normal() : f + t.sd13 * random.normal(), type});
            }
    return data;
}

// A missing profile counts as a miss, while a missing end leaves that side open and so covers
// everything there.
bool covers(const Estimate& e, double truth) {
    if (!e.profile) return false;
    const ProfileInterval& interval = *e.profile;
    return (!interval.low || *interval.low <= truth) && (!interval.high || truth <= *interval.high);
}

TEST(InferenceProperties, ProfileIntervalsCoverTheTruthAtAbout95PerCent) {
    const Truth truth{1.0, 0.15, 0.045, 0.013, 0.004};
    // Values follow the order of Term, as they are indexed by it; the last, P, is 100 * 0.15 / 1.0
    // = 15.
    const PerTerm<double> truths{truth.a, truth.b, truth.k, 100.0 * truth.b / truth.a};
    PerTerm<int> covered{0, 0, 0, 0};
    int analysed = 0;
    for (int set = 0; set < 200; ++set) {
        RandomStream random(12345, "coverage", 0, set);
        const DataSetFit fit = analyse_data_set("set", simulate(truth, 2, random), {});
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        ++analysed;
        for (const Term term : all_terms) covered[term] += covers(fit.estimates->terms[term], truths[term]);
    }
    for (const Term term : all_terms) {
        const int i = static_cast<int>(term);
        RecordProperty("covered_" + std::to_string(i), covered[term]);
        // At 95 per cent, 190 of 200 are expected, with a standard deviation of about 3. The upper
        // bound matters too: intervals so wide that all 200 cover would fail.
        EXPECT_GE(covered[term], 172) << "term " << i;
        EXPECT_LE(covered[term], 199) << "term " << i;
    }
}

TEST(InferenceProperties, BootstrapEqualVariancesTestHoldsItsSize) {
    // Model 1 holds: one variance for both series.
    const Truth truth{1.0, 0.15, 0.045, 0.01, 0.01};
    FitOptions options;
    options.intervals = false;
    options.bootstrap = 199;
    int rejected = 0, rejected_chi_square = 0;
    for (int set = 0; set < 500; ++set) {
        RandomStream random(2468, "size", 0, set);
        const DataSetFit fit = analyse_data_set("size" + std::to_string(set), simulate(truth, 1, random), options);
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        const TestResult& t = fit.tests.at(0);
        // The counts below are for this hypothesis only, so its place at the front of the list is
        // checked.
        ASSERT_EQ(t.test, ModelTest::equal_variances);
        // A missing bootstrap or P-value counts as no rejection, so the lower bound below also
        // catches bootstraps that yield nothing.
        rejected += t.bootstrap && t.bootstrap->p_value && t.bootstrap->p_value->estimate < 0.05;
        rejected_chi_square += t.p_value < 0.05;
    }
    RecordProperty("bootstrap_rejections", rejected);
    // 5 per cent of 500 is 25, with a standard deviation of about 4.9; the band runs from 1.8 to
    // 9.4 per cent.
    EXPECT_GE(rejected, 9);
    EXPECT_LE(rejected, 47);
    RecordProperty("chi_square_rejections", rejected_chi_square);
}

TEST(InferenceProperties, BootstrapAgreesWithTheChiSquareOnALargeDataSet) {
    const Truth truth{1.0, 0.15, 0.045, 0.01, 0.01};
    FitOptions options;
    options.intervals = false;
    options.bootstrap = 999;
    // The loop ends at the first set with a middling P-value, or fails after 20 attempts. The
    // attempt keys the stream, so each try draws new data.
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 20) << "no data set with a P-value between 0.1 and 0.9";
        RandomStream random(97531, "large", 0, attempt);
        const DataSetFit fit = analyse_data_set("large", simulate(truth, 12, random), options);
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        const TestResult& t = fit.tests.at(0);
        if (t.p_value < 0.1 || t.p_value > 0.9) continue;
        const BootstrapRefits& refits = t.bootstrap.value();
        EXPECT_EQ(refits.replicates, 999);
        EXPECT_EQ(refits.failed, 0);
        const MonteCarloP& p = refits.p_value.value();
        // Near P = 0.5 a binomial standard error with 999 replicates is about 0.016, which allows
        // a gap of about 0.07.
        EXPECT_LE(std::fabs(p.estimate - t.p_value), 4.0 * p.std_error + 0.01) << p.estimate << " beside " << t.p_value;
        break;
    }
}

bool covers(const std::optional<CalibratedInterval>& calibrated, double truth) {
    if (!calibrated) return false;
    const ProfileInterval& interval = calibrated->interval;
    return (!interval.low || *interval.low <= truth) && (!interval.high || truth <= *interval.high);
}

// Simulated sets of 8 observations a series with model 2 and equal variances
// true, so that both tests' null hypotheses hold: the size of each test by
// the chi-square, the Bartlett-corrected chi-square and the bootstrap, and
// the coverage of the profile intervals at the chi-square and the calibrated
// cut-offs. TARNEK_CALIBRATION_SETS and TARNEK_CALIBRATION_PER_CONCENTRATION
// change the study's size (the figures the README gives).
TEST(InferenceProperties, CalibratedIntervalsCoverAtSmallSamples) {
#ifndef TARNEK_RELEASE_BUILD
    GTEST_SKIP() << "a study of many bootstraps: measured in Release builds only";
#endif
    const char* sets_asked = std::getenv("TARNEK_CALIBRATION_SETS");
    const char* per_asked = std::getenv("TARNEK_CALIBRATION_PER_CONCENTRATION");
    const int sets = sets_asked ? std::atoi(sets_asked) : 300;
    const int per_concentration = per_asked ? std::atoi(per_asked) : 1;
    const Truth truth{1.0, 0.15, 0.045, 0.01, 0.01};
    const PerTerm<double> truths{truth.a, truth.b, truth.k, 100.0 * truth.b / truth.a};
    FitOptions options;
    options.bootstrap = 199;
    PerTerm<int> profile_covered{0, 0, 0, 0}, calibrated_covered{0, 0, 0, 0};
    int chi_square[2] = {0, 0}, bartlett[2] = {0, 0}, bootstrap[2] = {0, 0};
    int analysed = 0;
    for (int set = 0; set < sets; ++set) {
        // The sample size is part of the key, so studies of different sizes draw from different
        // streams.
        RandomStream random(13579, "calibration", per_concentration, set);
        const DataSetFit fit =
            analyse_data_set("calibration" + std::to_string(set), simulate(truth, per_concentration, random), options);
        // Unlike the tests above, a failed set is left out instead of ending the study; the check
        // after the loop limits how many may go.
        if (fit.failed() || fit.tests.size() != 2) continue;
        ++analysed;
        for (const Term term : all_terms) {
            profile_covered[term] += covers(fit.estimates->terms[term], truths[term]);
            calibrated_covered[term] += covers(fit.estimates->terms[term].calibrated, truths[term]);
        }
        for (int i = 0; i < 2; ++i) {
            const TestResult& t = fit.tests[static_cast<std::size_t>(i)];
            chi_square[i] += t.p_value < 0.05;
            bartlett[i] += t.bootstrap && t.bootstrap->bartlett && t.bootstrap->bartlett->p_value < 0.05;
            bootstrap[i] += t.bootstrap && t.bootstrap->p_value && t.bootstrap->p_value->estimate < 0.05;
        }
    }
    // Multiplying first matters in integer arithmetic: 300 * 9 / 10 is 270, whereas 9 / 10 alone
    // would be 0.
    ASSERT_GE(analysed, sets * 9 / 10);
    const auto percent = [&](int count) { return 100.0 * count / analysed; };
    std::printf("%d sets of %d a series, R = 199\n", analysed, 8 * per_concentration);
    // The counts were gathered by position in fit.tests, so all_model_tests must list the tests in
    // the same order for the names to match.
    for (int i = 0; i < 2; ++i)
        std::printf("  %s at 5 %%: chi-square %.1f %%, Bartlett %.1f %%, bootstrap %.1f %%\n",
                    std::string(name(all_model_tests[static_cast<std::size_t>(i)])).c_str(), percent(chi_square[i]),
                    percent(bartlett[i]), percent(bootstrap[i]));
    for (const Term term : all_terms) {
        std::printf("  %s covered: profile %.1f %%, calibrated %.1f %%\n", std::string(name(term)).c_str(),
                    percent(profile_covered[term]), percent(calibrated_covered[term]));
        RecordProperty("calibrated_coverage_" + std::string(name(term)), calibrated_covered[term]);
    }
    // With 300 sets the standard deviation at 95 per cent is about 1.3 points, so 90 lies some
    // four below nominal.
    for (const Term term : {Term::K, Term::P}) EXPECT_GE(percent(calibrated_covered[term]), 90.0) << name(term);
}

}  // namespace
}  // namespace tarnek::testing
