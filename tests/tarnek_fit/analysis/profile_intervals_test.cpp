#include "tarnek_fit/analysis/profile_intervals.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "comparison_families.hpp"
#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/analysis/example_observations.hpp"
#include "tarnek_fit/reference/brute_force.hpp"
#include "tarnek_fit/reference/generated_sets.hpp"

namespace tarnek::testing {
namespace {

constexpr double q95 = 3.841458820694124;

// 2 (l_hat - l_p) at one value, by the brute-force reference.
double deviance_at(const reference::TwoSeriesValues& data, const DataSetFit& fit, Term term, double value) {
    constexpr reference::HeldTerm held[] = {reference::HeldTerm::A, reference::HeldTerm::B, reference::HeldTerm::K,
                                            reference::HeldTerm::P};
    const reference::Supremum s =
        reference::profile_supremum(data, reference::HeldValue{held[static_cast<int>(term)], value});
    return 2.0 * (fit.model2->log_lik - s.log_lik);
}

reference::TwoSeriesValues reference_data(const std::vector<Observation>& data) {
    std::vector<reference::ReferenceObservation> r;
    for (const Observation& o : data) r.push_back({o.conc, o.rate, o.carbon_type});
    return reference::split_series(r);
}

TEST(ProfileIntervals, BoundsLieWhereAScanOfTheProfileCrossesTheCutOff) {
    const std::vector<Observation> data = example_observations();
    const DataSetFit fit = analyse_data_set("ch4mm.dat", data, {});
    ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
    const reference::TwoSeriesValues ref = reference_data(data);
    for (const Term term : all_terms) {
        const Estimate& e = fit.estimates->terms[term];
        const std::string_view symbol = name(term);
        ASSERT_TRUE(e.profile.has_value()) << symbol;
        ASSERT_EQ(e.profile->pieces.size(), 1u) << symbol;
        ASSERT_TRUE(e.profile->low && e.profile->high) << symbol;
        EXPECT_LT(*e.profile->low, e.estimate);
        EXPECT_GT(*e.profile->high, e.estimate);
        // A scan from the estimate outwards stays below the cut-off up to
        // each bound and passes it just beyond.
        for (const double bound : {*e.profile->low, *e.profile->high}) {
            for (int i = 1; i < 10; ++i) {
                const double value = e.estimate + (bound - e.estimate) * i / 10.0;
                EXPECT_LT(deviance_at(ref, fit, term, value), q95) << symbol << " at " << value;
            }
            EXPECT_NEAR(deviance_at(ref, fit, term, bound), q95, 1.0E-6) << symbol;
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

// Two modes of K a little apart: the profile of A dips above the cut-off
// between them, so its set is two pieces. Every end of a piece is a crossing,
// the pieces lie within the cut-off and the gap outside it, by the reference.
TEST(ProfileIntervals, ASetInPiecesIsReportedPieceByPiece) {
    const reference::GeneratedSet set = reference::generate_set(reference::SetKind::two_modes, 10, 20261225);
    std::vector<Observation> data;
    for (const reference::ReferenceObservation& o : set.observations) data.push_back({o.conc, o.rate, o.carbon_type});
    const DataSetFit fit = analyse_data_set(set.name, data, {});
    ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
    const ProfileInterval& a = *fit.estimates->terms[Term::A].profile;
    ASSERT_EQ(a.pieces.size(), 2u);
    const reference::TwoSeriesValues ref = reference_data(data);
    ASSERT_TRUE(a.low && a.high);
    EXPECT_EQ(a.low, a.pieces.front().low);
    EXPECT_EQ(a.high, a.pieces.back().high);
    for (const ProfilePiece& p : a.pieces) {
        ASSERT_TRUE(p.low && p.high);
        EXPECT_LT(*p.low, *p.high);
        for (const double end : {*p.low, *p.high}) EXPECT_NEAR(deviance_at(ref, fit, Term::A, end), q95, 1.0E-6);
        EXPECT_LT(deviance_at(ref, fit, Term::A, 0.5 * (*p.low + *p.high)), q95);
    }
    EXPECT_LT(*a.pieces[0].high, *a.pieces[1].low);
    EXPECT_GT(deviance_at(ref, fit, Term::A, 0.5 * (*a.pieces[0].high + *a.pieces[1].low)), q95);
    bool said = false;
    for (const std::string& w : fit.warnings)
        said = said || w.starts_with("the 95 % profile confidence set of A is not one interval: it is made of [");
    EXPECT_TRUE(said);
}

// Four 12C observations fitted all but exactly narrow the profiles' peaks in
// ln K: each bound once lay where the reference's deviance fell short of the
// cut-off.
// - P: 3.5E-13 of the 12C sum of squares left, a peak 1E-5 wide (2.5E-5 short).
// - B: two maxima 0.07 apart in ln K, closer than the scan's steps (2.4E-3 short).
TEST(ProfileIntervals, BoundsBesideANearlyExactFitAreCrossings) {
    struct Case {
        int index;
        std::uint64_t seed;
        Term term;
    };
    for (const Case& c : {Case{229, 91273, Term::P}, Case{416, 14000042, Term::B}}) {
        const reference::GeneratedSet set = reference::generate_set(reference::SetKind::n12_four, c.index, c.seed);
        SCOPED_TRACE(set.name);
        const std::vector<Observation> data = observations_of(set);
        const DataSetFit fit = analyse_data_set(set.name, data, {});
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        const ProfileInterval& p = *fit.estimates->terms[c.term].profile;
        ASSERT_TRUE(p.low && p.high);
        const reference::TwoSeriesValues ref = reference_data(data);
        for (const double end : {*p.low, *p.high}) EXPECT_NEAR(deviance_at(ref, fit, c.term, end), q95, 1.0E-6);
    }
}

TEST(ProfileIntervals, AFitThatIsNotTheOptimumIsFoundOut) {
    const std::vector<Observation> data = example_observations();
    const DataSetFit fit = analyse_data_set("ch4mm.dat", data, {});
    // Pretend the optimum lies one unit lower: the profile climbs above it.
    const Estimate& b = fit.estimates->terms[Term::B];
    const ProfileSearch found =
        profile_interval(HeldProfile(data), ProfileTarget{Profiled::B, b.estimate, std::nullopt, b.std_error, q95},
                         fit.model2->log_lik - 1.0);
    ASSERT_TRUE(found.higher.has_value());
    EXPECT_GT(found.higher->log_lik, fit.model2->log_lik - 1.0);
}

}  // namespace
}  // namespace tarnek::testing
