// The shared fits against the brute-force reference: on generated families
// of hard kinds (K near a limit, a data set whose own profile has two
// modes, data sets of very different noise), every hypothesis's shared
// log-likelihood agrees with the reference's joint fit to 1E-9 relative,
// and the statistic with it.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comparison_families.hpp"
#include "tarnek_fit/analysis/family_comparison.hpp"
#include "tarnek_fit/reference/brute_force.hpp"
#include "tarnek_fit/reference/joint_fit.hpp"

namespace tarnek::testing {
namespace {

using reference::SetKind;

constexpr double tolerance = 1.0E-9;  // relative to |l| + 1
constexpr std::uint64_t seed = 20261231;

struct FamilyCase {
    bool every_build;  // otherwise in Release builds only: the reference is slow under the sanitizers
    const char* what;
    std::vector<SetKind> kinds;
    int index;  // of the first set; the others follow
    std::vector<Hypothesis> hypotheses;
    std::uint64_t seed_of_sets = seed;
};

const std::vector<Hypothesis> every{Hypothesis::A, Hypothesis::B, Hypothesis::K, Hypothesis::P, Hypothesis::curve};

const FamilyCase cases[] = {
    {false, "wide ranges", {SetKind::wide_range, SetKind::wide_range, SetKind::wide_range}, 0, every},
    {true,
     "K below the concentrations",
     {SetKind::k_below_range, SetKind::k_below_range, SetKind::wide_range},
     3,
     every},
    // B and P run out with K there: only A, K and the curve have a finite optimum.
    {false,
     "K above the concentrations",
     {SetKind::k_above_range, SetKind::k_above_range},
     5,
     {Hypothesis::A, Hypothesis::K, Hypothesis::curve}},
    {true, "a member with two modes", {SetKind::two_modes, SetKind::wide_range, SetKind::wide_range}, 10, every},
    {true,
     "very different noise",
     {SetKind::unequal_variances, SetKind::wide_range, SetKind::unequal_variances},
     7,
     every},
    {false, "few concentrations", {SetKind::few_concentrations, SetKind::narrow_range, SetKind::wide_range}, 2, every},
    // The shared curve's maximum in (A, B) moves with K as B / K: a scan
    // that carries each K's maximum on unscaled loses it.
    {false,
     "K above the concentrations, B growing with K",
     {SetKind::k_above_range, SetKind::k_above_range},
     5,
     {Hypothesis::curve},
     11},
    // A shared P whose highest point lies beside the estimate on a maximum
    // in ln K of one member that the search had not followed.
    {false,
     "K below the concentrations, a member's second maximum beside the estimate",
     {SetKind::k_below_range, SetKind::k_below_range, SetKind::wide_range},
     3,
     {Hypothesis::P},
     5},
    // A member's branch in ln K that rises only away from the grid's middle,
    // where the followed searches began: the sum's highest peak lies on it.
    {false,
     "a member with two modes, a branch rising away from the middle",
     {SetKind::two_modes, SetKind::wide_range, SetKind::wide_range},
     10,
     {Hypothesis::A, Hypothesis::P},
     48},
    // The grid's top peak lies on a branch no search followed, and the
    // refinement ends at a lower peak whose followed value is right.
    {false,
     "a member with two modes, the grid's top peak on a branch not followed",
     {SetKind::two_modes, SetKind::wide_range, SetKind::wide_range},
     10,
     {Hypothesis::P},
     290},
    {false,
     "a member with two modes, a branch rising away from the middle, seed 85",
     {SetKind::two_modes, SetKind::wide_range, SetKind::wide_range},
     10,
     {Hypothesis::A},
     85},
    // The sum's highest peak narrow, between two points of the grid that
    // both lie below it, where a member's K runs to 0.
    {false,
     "K below the concentrations, a narrow peak of the sum",
     {SetKind::k_below_range, SetKind::k_below_range, SetKind::wide_range},
     3,
     {Hypothesis::A, Hypothesis::P},
     66},
    {false,
     "K below the concentrations, two peaks of the sum",
     {SetKind::k_below_range, SetKind::k_below_range, SetKind::wide_range},
     3,
     {Hypothesis::P},
     50},
    {false,
     "few concentrations, seed 93",
     {SetKind::few_concentrations, SetKind::narrow_range, SetKind::wide_range},
     2,
     {Hypothesis::A},
     93},
    // A member's maximum in ln K that moves fast with the held A.
    {false,
     "K above the concentrations, seed 64",
     {SetKind::k_above_range, SetKind::k_above_range},
     5,
     {Hypothesis::A},
     64},
    {true,
     "very different noise, seed 6",
     {SetKind::unequal_variances, SetKind::wide_range, SetKind::unequal_variances},
     7,
     every,
     6},
    // The shared curve highest as K runs to 0, on the maximum in (A, B) that
    // the scan followed to its lowest K and that no start at the limit
    // itself reaches.
    {false,
     "K below the concentrations, the curve's supremum at K -> 0",
     {SetKind::k_below_range, SetKind::k_below_range, SetKind::wide_range},
     3,
     {Hypothesis::curve},
     77},
};

reference::HeldTerm held(Hypothesis h) {
    switch (h) {
        case Hypothesis::A:
            return reference::HeldTerm::A;
        case Hypothesis::B:
            return reference::HeldTerm::B;
        case Hypothesis::P:
            return reference::HeldTerm::P;
        case Hypothesis::K:
        case Hypothesis::curve:
            break;
    }
    return reference::HeldTerm::K;
}

TEST(ComparisonReference, SharedLogLikelihoodsAgreeWithABruteForceJointFit) {
    std::vector<double> largest(all_hypotheses.size(), 0.0);
    // By hand, TARNEK_FAMILY_SEED=N draws every case's families from seed N
    // instead: new families of the same hard kinds.
    const char* other_seed = std::getenv("TARNEK_FAMILY_SEED");
    for (FamilyCase c : cases) {
        if (other_seed) c.seed_of_sets = std::strtoull(other_seed, nullptr, 10);
#ifndef TARNEK_RELEASE_BUILD
        if (!c.every_build) continue;
#endif
        SCOPED_TRACE(c.what);
        std::vector<ComparisonMember> members;
        std::vector<reference::TwoSeriesValues> family;
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            const reference::GeneratedSet set =
                reference::generate_set(c.kinds[i], c.index + static_cast<int>(i), c.seed_of_sets);
            members.push_back(analysed_member(set.name, observations_of(set)));
            ASSERT_FALSE(members.back().failure) << set.name << ": " << *members.back().failure;
            family.push_back(reference::split_series(set.observations));
        }
        ComparisonOptions options;
        options.hypotheses = c.hypotheses;
        const std::vector<Comparison> found = compare_family("family", members, options);
        ASSERT_EQ(found.size(), c.hypotheses.size());
        double separate = 0.0;
        for (const reference::TwoSeriesValues& d : family)
            separate += reference::model_supremum(d, reference::Model::two_variances).log_lik;
        for (const Comparison& comparison : found) {
            SCOPED_TRACE(std::string(name(comparison.hypothesis)));
            ASSERT_EQ(comparison.end, ComparisonEnd::compared);
            const reference::JointSupremum joint =
                comparison.hypothesis == Hypothesis::curve
                    ? reference::shared_curve_supremum(family)
                    : reference::shared_term_supremum(family, held(comparison.hypothesis));
            // The reference's grids can miss a narrow peak too: a shared fit
            // above it is no fault, one below it is.
            const double shared = *comparison.log_lik_shared;
            const double gap = (joint.log_lik - shared) / (std::fabs(joint.log_lik) + 1.0);
            EXPECT_LE(gap, tolerance) << "shared " << shared << " reference " << joint.log_lik;
            const double statistic = 2.0 * (separate - std::max(joint.log_lik, shared));
            EXPECT_NEAR(*comparison.statistic, statistic, 4.0 * tolerance * (std::fabs(separate) + 1.0));
            double& worst = largest[static_cast<std::size_t>(comparison.hypothesis)];
            worst = std::max(worst, gap);
        }
    }
    for (const Hypothesis h : all_hypotheses)
        std::printf("largest relative gap, %s shared: %.2e\n", std::string(name(h)).c_str(),
                    largest[static_cast<std::size_t>(h)]);
}

}  // namespace
}  // namespace tarnek::testing
