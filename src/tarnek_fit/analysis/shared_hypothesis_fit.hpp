#pragma once
// One null hypothesis fitted to a set of data sets: a shared term or the
// shared curve, the end state it reached, the shared estimates (with their
// profile intervals when asked for), and the model each data set follows
// under it, from which the bootstrap draws.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarnek_fit/analysis/comparison_member.hpp"
#include "tarnek_fit/results/comparison.hpp"
#include "tarnek_fit/results/fitted_curve.hpp"

namespace tarnek {

// What one data set follows under the shared fit: its total A, its labelled
// curve (the limit's at a limit of K) and its residual variances there.
struct MemberModel {
    double a = not_a_number;
    LabelledCurve curve;
    double v12 = not_a_number;
    double v13 = not_a_number;
};

struct SharedHypothesisFit {
    ComparisonEnd end = ComparisonEnd::not_estimable;
    double log_lik = not_a_number;  // the supremum, with `compared`
    std::vector<SharedEstimate> shared;
    std::optional<double> initial_slope;  // the curve's B/K at K -> infinity
    // Each member's own supremum, raised where its profile was seen higher
    // (its own fit fell short): the separate fits' part of the statistic.
    std::vector<double> separate_log_liks;
    // With `compared`, and unless a shared term runs to infinity.
    std::optional<std::vector<MemberModel>> models;
    std::vector<std::string> warnings;
};

struct SharedFitChoice {
    bool intervals = false;
    double level = 0.95;
};

// `members`: at least two, prepared.
SharedHypothesisFit fit_hypothesis(Hypothesis hypothesis, std::span<const PreparedMember* const> members,
                                   const SharedFitChoice& choice);

}  // namespace tarnek
