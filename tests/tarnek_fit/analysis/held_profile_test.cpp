// The held profile's local search beside its global one: from the maxima
// the scan hands on it finds the global value, and from any start it finds
// a local maximum, never more than the global profile; the global profile
// checked beside a followed maximum is the scan's.

#include "tarnek_fit/analysis/held_profile.hpp"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "comparison_families.hpp"
#include "tarnek_fit/analysis/global_k_search.hpp"

namespace tarnek::testing {
namespace {

using reference::SetKind;

constexpr std::uint64_t seed = 20261225;
constexpr double tolerance = 1.0E-10;  // relative to 1 + |l|

double relative_gap(double x, double y) { return (x - y) / (1.0 + std::fabs(y)); }

struct HeldCase {
    SetKind kind;
    int index;
};

// Kinds whose profiles are hard to follow: two modes in ln K, K at either
// end of the concentrations, very unequal noise.
const HeldCase cases[] = {
    {SetKind::wide_range, 0},    {SetKind::two_modes, 1},          {SetKind::two_modes, 2},
    {SetKind::k_below_range, 3}, {SetKind::k_above_range, 4},      {SetKind::unequal_variances, 5},
    {SetKind::outliers, 6},      {SetKind::few_concentrations, 7},
};

// Each analysed set's own estimates of A, B and P and the values about
// them (0, 1 and 3 standard errors away) at which the profiles are compared.
struct HeldPoint {
    Profiled term;
    double value;
};

std::vector<HeldPoint> points_of(const ComparisonMember& member) {
    std::vector<HeldPoint> out;
    for (const Term term : {Term::A, Term::B, Term::P}) {
        const Estimate& e = member.estimates[term];
        if (!std::isfinite(e.estimate)) continue;
        const double se = std::isfinite(e.std_error) && e.std_error > 0.0 ? e.std_error : 0.1 * std::fabs(e.estimate);
        for (const double away : {0.0, -1.0, 1.0, -3.0, 3.0}) out.push_back({profiled(term), e.estimate + away * se});
    }
    return out;
}

// A case's set analysed and prepared; none where its analysis failed.
struct AnalysedCase {
    ComparisonMember member;
    PreparedMember prepared;
};

std::optional<AnalysedCase> analysed_case(const reference::GeneratedSet& set) {
    ComparisonMember member = analysed_member(set.name, observations_of(set));
    if (member.failure) return std::nullopt;
    PreparedMember prepared = prepare_member(member);
    return AnalysedCase{std::move(member), std::move(prepared)};
}

TEST(HeldProfile, TheLocalSearchFromTheScansMaximaFindsTheGlobalValue) {
    for (const HeldCase& c : cases) {
        const reference::GeneratedSet set = reference::generate_set(c.kind, c.index, seed);
        SCOPED_TRACE(set.name);
        const std::optional<AnalysedCase> analysed = analysed_case(set);
        if (!analysed) continue;
        const ComparisonMember& member = analysed->member;
        const HeldProfile& profile = analysed->prepared.profile;
        for (const HeldPoint& p : points_of(member)) {
            SCOPED_TRACE(p.value);
            const HeldMaximum global = profile.at(p.term, p.value);
            const HeldModes modes = profile.at_with_modes(p.term, p.value);
            EXPECT_EQ(modes.best.log_lik, global.log_lik);
            ASSERT_FALSE(modes.log_k.empty());
            std::optional<double> followed;
            for (const double start : modes.log_k) {
                const NearMaximum found = profile.near(p.term, p.value, start);
                if (!followed || found.best.log_lik > *followed) followed = found.best.log_lik;
            }
            EXPECT_LE(std::fabs(relative_gap(*followed, global.log_lik)), tolerance)
                << "followed " << *followed << " global " << global.log_lik;
        }
    }
}

TEST(HeldProfile, TheLocalSearchFromAnyStartEndsAtALocalMaximumNoHigherThanTheGlobal) {
    for (const HeldCase& c : cases) {
        const reference::GeneratedSet set = reference::generate_set(c.kind, c.index, seed);
        SCOPED_TRACE(set.name);
        const std::optional<AnalysedCase> analysed = analysed_case(set);
        if (!analysed) continue;
        const ComparisonMember& member = analysed->member;
        const HeldProfile& profile = analysed->prepared.profile;
        const std::vector<double> starts =
            k_scan_points(profile.log_k_low(), profile.log_k_high(), profile.log_k_low(), profile.log_k_high());
        for (const HeldPoint& p : points_of(member)) {
            SCOPED_TRACE(p.value);
            const double global = profile.at(p.term, p.value).log_lik;
            // The scan's ends and a few points between, far from any maximum.
            for (const double start : {starts.front(), starts[starts.size() / 3], starts.back()}) {
                const NearMaximum found = profile.near(p.term, p.value, start);
                EXPECT_LE(relative_gap(found.best.log_lik, global), tolerance);
                // At least the start's own value, and no higher beside where it ended.
                EXPECT_GE(found.best.log_lik, profile.at_k(p.term, p.value, start).log_lik);
                if (found.best.limit) continue;
                for (const double side : {-1.0E-3, 1.0E-3})
                    EXPECT_LE(
                        relative_gap(profile.at_k(p.term, p.value, found.log_k + side).log_lik, found.best.log_lik),
                        tolerance);
            }
        }
    }
}

// Checked beside a maximum followed from anywhere (the scan's modes, or a
// far start that ends on a lower branch), the global profile is the scan's
// and never below the followed maximum, but for the last digits of either.
TEST(HeldProfile, CheckedBesideAFollowedMaximumItIsTheGlobalProfile) {
    for (const HeldCase& c : cases) {
        const reference::GeneratedSet set = reference::generate_set(c.kind, c.index, seed);
        SCOPED_TRACE(set.name);
        const std::optional<AnalysedCase> analysed = analysed_case(set);
        if (!analysed) continue;
        const ComparisonMember& member = analysed->member;
        const HeldProfile& profile = analysed->prepared.profile;
        const ScanBound bound = profile.scan_bound();
        const std::vector<double> far =
            k_scan_points(profile.log_k_low(), profile.log_k_high(), profile.log_k_low(), profile.log_k_high());
        for (const HeldPoint& p : points_of(member)) {
            SCOPED_TRACE(p.value);
            const HeldModes global = profile.at_with_modes(p.term, p.value);
            std::vector<double> starts = global.log_k;
            starts.insert(starts.end(), {far.front(), far[far.size() / 3], far.back()});
            for (const double start : starts) {
                const NearMaximum followed = profile.near(p.term, p.value, start);
                const HeldModes checked = profile.checked_beside(p.term, p.value, bound, followed);
                EXPECT_GE(relative_gap(checked.best.log_lik, global.best.log_lik), -tolerance)
                    << "from " << start << " followed " << followed.best.log_lik;
                EXPECT_GE(relative_gap(checked.best.log_lik, followed.best.log_lik), -tolerance);
                ASSERT_FALSE(checked.log_k.empty());
            }
        }
    }
}

}  // namespace
}  // namespace tarnek::testing
