#pragma once
// The curve shared by a family of data sets: one A, B and K for all of
// them, a residual variance for each data set and series. With the
// variances at their maximum-likelihood values,
//   l(A, B, K) = sum_i [-(N12_i / 2) (ln(2 pi Q12_i / N12_i) + 1)
//                       -(N13_i / 2) (ln(2 pi Q13_i / N13_i) + 1)],
// Q12_i and Q13_i data set i's residual sums of squares: model 2's
// log-likelihood summed over the data sets.
//
// For a fixed K both sums of squares are quadratics in (A, B), and the
// joint maximum is found by Newton's method with a line search. The sum of
// log-quadratics need not have one maximum (data sets far apart make one
// near each), so Newton starts from each data set's own optimum at that K,
// from the pooled least-squares values (each data set weighted by its own
// residual variances there) and from the neighbouring K's maximum, and the
// best is kept; the maxima found at the neighbouring K are carried along as
// starts too, both ways along the scan, since a maximum with a small basin
// is missed by the starts at some K and reached at others. The outer search
// is the scan over ln K of the fits; the profile over ln K is the highest of
// several smooth branches, so every step of the scan near the top is
// scanned again finely and each local maximum of that refined by Brent's
// method begun at it (from the maxima carried from the points around alone,
// every start having been tried at the scan's points), with the limits
// K -> 0 (the plateau) and K -> infinity (the line beta c) compared, each
// from every start and from the maxima at the scan's end beside it.

#include <optional>
#include <span>
#include <vector>

#include "tarnek_fit/analysis/comparison_member.hpp"
#include "tarnek_fit/results/k_limit.hpp"
#include "tarnek_fit/results/not_a_number.hpp"

namespace tarnek {

struct SharedCurveFit {
    double log_lik = not_a_number;  // the supremum; +infinity when unbounded, -infinity where nowhere finite
    double a = not_a_number;
    double b = not_a_number;  // not-a-number at K -> infinity
    double k = not_a_number;  // not-a-number at a limit of K
    std::optional<KLimit> k_limit;
    double initial_slope = not_a_number;  // B / K, at K -> infinity only
    // Each member's residual variances and log-likelihood at the optimum.
    std::vector<double> v12, v13, member_log_liks;
};

// `members`: at least one, each prepared.
SharedCurveFit fit_shared_curve(std::span<const PreparedMember* const> members);

}  // namespace tarnek
