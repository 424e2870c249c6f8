#pragma once
// One of model 2's terms shared by a family of data sets: the supremum of
// l_shared(theta) = sum_i l_i,p(theta), each data set's own profile with the
// term held (its other terms and both its variances free), and the profile
// interval of the shared value.
//
// The sum of profiles may have several maxima (each profile can), so the
// search is global:
// - K: a scan of ln K over every member's range (the scan of the fits),
//   its highest maxima refined by Brent's method, the narrow peaks where a
//   member's series is fitted nearly exactly refined on their own, and the
//   sums of the limits K -> 0 and K -> infinity compared.
// - A, B and P: the sum at each member's own estimate and on an even grid
//   over every member's interval widened by a quarter of their span, its
//   highest maxima refined by Brent's method (a maximum at the grid's end
//   followed outwards first), and the sums of each profile's supremum as
//   the term runs to -infinity and +infinity compared. Each profile there
//   is followed by local searches in ln K from the maxima a global scan
//   saw at the grid's middle; the estimate and the interval's ends are
//   then checked against the global profiles, and where those are higher
//   the search (or the interval) is done again with them at every point.

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "tarnek_fit/analysis/comparison_member.hpp"
#include "tarnek_fit/analysis/held_profile.hpp"
#include "tarnek_fit/analysis/profile_intervals.hpp"
#include "tarnek_fit/results/k_limit.hpp"
#include "tarnek_fit/results/not_a_number.hpp"
#include "tarnek_fit/results/term.hpp"

namespace tarnek {

inline constexpr double infinite_log_lik = std::numeric_limits<double>::infinity();

struct SharedTermFit {
    double log_lik = not_a_number;   // the supremum; +infinity when unbounded, -infinity where nowhere finite
    double estimate = not_a_number;  // where it lies; not-a-number at a limit or running out
    std::optional<KLimit> k_limit;   // K shared: the supremum at a limit of K
    std::optional<RunsTo> runs_to;   // A, B or P shared: the supremum as it runs to +-infinity
    // Each member's profile maximum at the estimate (its curve there, at a
    // limit of K the limit's); none when the shared term runs out.
    std::vector<HeldMaximum> members;
    // Each member's highest profile value met on the way: above its own
    // supremum, its own fit fell short.
    std::vector<double> highest;
    double std_error = not_a_number;  // combined from the members' own: the interval walk's first step
    // The sums of the profiles' suprema as the term runs to -infinity and to
    // +infinity (K: to 0 and to infinity), where the interval's sides end.
    std::array<double, 2> far_log_liks{-infinite_log_lik, -infinite_log_lik};
    // Each member's maxima in ln K at the estimate, from its global profile
    // there: where the interval's local searches start.
    std::vector<std::vector<double>> modes;
    // Each member's bound over its scan (A, B or P shared): its global
    // profiles need not scan where they cannot reach a followed value.
    std::vector<ScanBound> bounds;
};

// `members`: at least one, each prepared. `also`: further values of the
// term (of ln K for K) whose neighbourhoods are searched besides, where the
// sum was seen higher than an earlier search found.
SharedTermFit fit_shared_term(Term term, std::span<const PreparedMember* const> members,
                              std::span<const double> also = {});

// The summed profile as the interval walk sees it.
ProfileFunction summed_profile(Term term, std::span<const PreparedMember* const> members);

// {theta : 2 (fit.log_lik - l_shared(theta)) <= cutoff}. `higher_at`:
// where the sum rose highest above the fit on the way, when it did (the fit
// was not the supremum, and the interval is not valid).
struct SharedTermInterval {
    ProfileSearch search;
    std::optional<double> higher_at;
};
SharedTermInterval shared_term_interval(Term term, std::span<const PreparedMember* const> members,
                                        const SharedTermFit& fit, double cutoff);

}  // namespace tarnek
