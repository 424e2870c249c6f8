#pragma once
// Profile-likelihood confidence intervals for model 2's A, B, K and
// P = 100B/A: {theta : 2 (l_hat - l_p(theta)) <= q}, where l_p maximises the
// likelihood over the other parameters with theta held.

#include <optional>

#include "tarnek_fit/analysis/model2_likelihood.hpp"
#include "tarnek_fit/results/intervals.hpp"
#include "tarnek_fit/results/term.hpp"

namespace tarnek {

struct ParameterPoint {
    double a = 0.0;
    double b = 0.0;
    double k = 0.0;
};

struct ProfileIntervals {
    PerTerm<ProfileInterval> intervals;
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
// sets the first steps outwards (not-a-number: a tenth of the estimate).
ProfileIntervals profile_intervals(const Model2Likelihood& likelihood, const ParameterPoint& fit, double log_lik,
                                   const PerTerm<double>& std_error, const ProfileSettings& settings);

// The same with a cut-off of each term's own (settings.cutoff is not used);
// a term whose cut-off is not-a-number is left out, its interval empty.
ProfileIntervals profile_intervals(const Model2Likelihood& likelihood, const ParameterPoint& fit, double log_lik,
                                   const PerTerm<double>& std_error, const PerTerm<double>& cutoffs,
                                   const ProfileSettings& settings);

// The profile at one value of one term, maximised from `from`; the
// maximiser is left in `from`. For tests and scans.
double profile_log_lik(const Model2Likelihood& likelihood, Term term, double value, ParameterPoint& from);

}  // namespace tarnek
