#pragma once
// Profile-likelihood confidence sets of model 2's A, B, K, P = 100B/A and
// the initial slope B / K: {theta : 2 (l_hat - l_p(theta)) <= q}, l_p the
// global profile (a maximum over ln K with its limits, `HeldProfile`).
//
// Each side is walked outwards from the estimate in widening steps, the
// whole profile at every step, until the deviance has left the cut-off well
// behind or the walk is beyond any data; every crossing of the cut-off on
// the way is then found to the last digits. A side is open exactly when the
// profile's own limit there (computed, not searched for) stays within the
// cut-off. Where the set is not one interval its pieces say so.

#include <array>
#include <functional>
#include <limits>
#include <optional>

#include "tarnek_fit/analysis/held_profile.hpp"
#include "tarnek_fit/results/intervals.hpp"
#include "tarnek_fit/results/not_a_number.hpp"

namespace tarnek {

struct ParameterPoint {
    double a = 0.0;
    double b = 0.0;
    double k = 0.0;
};

struct ProfileTarget {
    Profiled term = Profiled::A;
    // The estimate; with K at a limit of K, not used.
    double estimate = not_a_number;
    std::optional<KLimit> k_limit;    // K's estimate is this limit
    double std_error = not_a_number;  // sets the first steps (not-a-number: a tenth of the estimate)
    double cutoff = 3.841459;         // q
};

struct ProfileSearch {
    ProfileInterval interval;
    // A point where the profile rose above the fit's likelihood: the fit was
    // not the optimum, and the interval is not valid.
    std::optional<HeldMaximum> higher;
    int evaluations = 0;  // of the profile
    // The profile's suprema as the held value runs out below and above, as
    // the walk found them (minus infinity where it did not ask).
    std::array<double, 2> far_log_liks{-std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity()};
};

// `log_lik` is model 2's supremum.
ProfileSearch profile_interval(const HeldProfile& profile, const ProfileTarget& target, double log_lik);

// What the walk needs of any profile of one held term (one data set's, or
// the sum of several data sets' profiles with the term shared): its value
// at a held value, its supremum as the held value runs out (direction -1 or
// +1), and the range of ln K whose ends a walk from a limit of K starts at.
struct ProfileFunction {
    std::function<HeldMaximum(double)> at;
    std::function<double(int)> far_log_lik;
    double log_k_low = 0.0;
    double log_k_high = 0.0;
};

// The same walk on any profile; `target.term` says only whether the walk is
// in ln K. `log_lik` is the profile's supremum.
ProfileSearch profile_interval(const ProfileFunction& profile, const ProfileTarget& target, double log_lik);

}  // namespace tarnek
