#pragma once
// Profile-likelihood confidence intervals for model 2's A, B, K and
// P = 100B/A: {theta : 2 (l_hat - l_p(theta)) <= q}, where l_p maximises the
// likelihood over the other parameters with theta held.

#include <array>
#include <optional>

#include "tarnek_fit/analysis/model2_likelihood.hpp"

namespace tarnek {

struct ParameterPoint {
    double a = 0.0;
    double b = 0.0;
    double k = 0.0;
};

struct ProfileInterval {
    double low = 0.0;  // not-a-number when open
    double high = 0.0;
    bool low_open = false;   // the profile stays above the cut-off below
    bool high_open = false;  // ... or above
};

struct ProfileIntervals {
    std::array<ProfileInterval, 4> intervals{};  // A, B, K, P
    // A point where the profile rose above the fit's likelihood: the fit was
    // not the optimum, and the intervals are not valid.
    std::optional<ParameterPoint> higher;
    int evaluations = 0;  // of the likelihood's derivatives
};

struct ProfileSettings {
    double cutoff = 3.841459;  // q: the chi-square quantile with 1 df at the level
    // The range of K explored, as ln K; beyond it a bound is open.
    double log_k_low = 0.0;
    double log_k_high = 0.0;
};

// `fit` is model 2's optimum with log-likelihood `log_lik`; `std_error`
// (A, B, K, P) sets the first steps outwards (not-a-number: a tenth of the
// estimate).
ProfileIntervals profile_intervals(const Model2Likelihood& likelihood, const ParameterPoint& fit,
                                   double log_lik, const std::array<double, 4>& std_error,
                                   const ProfileSettings& settings);

// The profile at one value of one parameter (0 A, 1 B, 2 K, 3 P), maximised
// from `from`; the maximiser is left in `from`. For tests and scans.
double profile_log_lik(const Model2Likelihood& likelihood, int term, double value, ParameterPoint& from);

}  // namespace tarnek
