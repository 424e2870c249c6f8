#pragma once
// What a comparison of data sets found: one family of data sets, one null
// hypothesis that a parameter (or the whole curve) is the same in all of
// them, its shared fit and the likelihood-ratio test against the separate
// fits.
//
// What exists, and when:
// - `family`, `hypothesis`, `data_sets` (the members that were analysed, in
//   the family's order), `df` and `end` always; a member whose own analysis
//   failed is left out of `data_sets` with a warning that says why.
// - `log_lik_separate`, the sum of the members' own model 2 suprema, with
//   at least two members.
// - With `end == compared` only: `log_lik_shared`, `statistic`, `p_value`
//   and `shared`. Every other end state is said in words (`describe`) and
//   has none of them: never a number.
// - `shared` holds the shared term (A, B, K or P), or A, B and K for the
//   curve. An estimate whose supremum lies at a limit of K has `limit` (K's
//   estimate, and at K -> infinity B's and P's, not-a-number); a shared A, B
//   or P whose supremum lies as it runs to +-infinity has `runs_to` and a
//   not-a-number estimate. With the curve at K -> infinity, `initial_slope`
//   is the shared B/K. The profile interval exists for a shared A, B, K or
//   P when the intervals were asked for and the profile never rose above the
//   shared fit; the curve's three estimates have none (each would need a
//   profile over the other two shared terms: the estimates stand alone).
// - `bootstrap` only when asked for, with `compared`, and when the shared
//   fit's curves are finite (not with a shared term running to infinity);
//   its P-value only when a refit succeeded.
// - `pairwise` only when asked for and with more than two members: a row
//   for each pair whose own comparison was `compared` (a pair that was not
//   is left out with a warning), in the order (1, 2), (1, 3), ..., (2, 3),
//   ..., with Holm's step-down adjustment over the rows present.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/intervals.hpp"
#include "tarnek_fit/results/k_limit.hpp"
#include "tarnek_fit/results/not_a_number.hpp"
#include "tarnek_fit/results/term.hpp"

namespace tarnek {

// The null hypotheses: one of model 2's terms equal across the family's data
// sets, or the whole curve (A, B and K equal). Every data set keeps its own
// two residual variances and the terms that are not shared.
enum class Hypothesis { A, B, K, P, curve };

inline constexpr std::array<Hypothesis, 5> all_hypotheses{Hypothesis::A, Hypothesis::B, Hypothesis::K, Hypothesis::P,
                                                          Hypothesis::curve};

// What the outputs call the hypothesis.
constexpr std::string_view name(Hypothesis hypothesis) {
    switch (hypothesis) {
        case Hypothesis::A:
            return "A";
        case Hypothesis::B:
            return "B";
        case Hypothesis::K:
            return "K";
        case Hypothesis::P:
            return "P";
        case Hypothesis::curve:
            return "curve";
    }
    return "";
}

// The number of terms the hypothesis shares: the degrees of freedom are
// (g - 1) times it, g the number of data sets.
constexpr int shared_count(Hypothesis hypothesis) { return hypothesis == Hypothesis::curve ? 3 : 1; }

// How a comparison ended.
enum class ComparisonEnd {
    compared,           // the shared fit was found: the test's numbers exist
    too_few_data_sets,  // fewer than two data sets were analysed: nothing to compare
    unbounded,          // the shared likelihood has no maximum (a series the shared curve fits exactly)
    not_estimable,      // the shared likelihood is nowhere finite, or its search failed
};

// What the outputs for programs call the end state.
constexpr std::string_view name(ComparisonEnd end) {
    switch (end) {
        case ComparisonEnd::compared:
            return "compared";
        case ComparisonEnd::too_few_data_sets:
            return "too_few_data_sets";
        case ComparisonEnd::unbounded:
            return "unbounded";
        case ComparisonEnd::not_estimable:
            return "not_estimable";
    }
    return "";
}

// What the outputs for people write in place of the test's numbers.
constexpr std::string_view describe(ComparisonEnd end) {
    switch (end) {
        case ComparisonEnd::compared:
            return "compared";
        case ComparisonEnd::too_few_data_sets:
            return "not compared: a family needs at least two data sets that were analysed";
        case ComparisonEnd::unbounded:
            return "not compared: the shared fit's likelihood is unbounded";
        case ComparisonEnd::not_estimable:
            return "not compared: the shared fit cannot be estimated";
    }
    return "";
}

// One shared term's estimate.
struct SharedEstimate {
    Term term = Term::K;
    double estimate = not_a_number;  // not-a-number at a limit or running out
    // The supremum lies at a limit of K: K itself, and with the curve at
    // K -> infinity B and P, which run out with it.
    std::optional<KLimit> limit = std::nullopt;
    // A shared A, B or P whose supremum lies as it runs to +-infinity.
    std::optional<RunsTo> runs_to = std::nullopt;
    // {theta : 2 (l_shared_max - l_shared(theta)) <= q} at the level, with
    // its pieces and open bounds; for a shared A, B, K or P only.
    std::optional<ProfileInterval> profile = std::nullopt;
};

// The same test between two of the family's data sets.
struct PairwiseTest {
    std::string data_set_1;
    std::string data_set_2;
    double statistic = not_a_number;
    int df = 0;
    double p_value = not_a_number;
    double p_value_holm = not_a_number;  // Holm's step-down adjustment over the pairs, at most 1
};

struct Comparison {
    std::string family;
    std::vector<std::string> data_sets;  // the members compared, in the family's order
    Hypothesis hypothesis = Hypothesis::K;
    ComparisonEnd end = ComparisonEnd::too_few_data_sets;
    std::vector<SharedEstimate> shared;      // the shared term, or A, B and K for the curve
    std::optional<double> initial_slope;     // the curve's shared B/K, at K -> infinity only
    std::optional<double> log_lik_separate;  // sum of the members' own model 2 log-likelihoods
    std::optional<double> log_lik_shared;    // the shared fit's supremum
    std::optional<double> statistic;         // 2 (log_lik_separate - log_lik_shared)
    int df = 0;                              // (g - 1) shared_count(hypothesis)
    std::optional<double> p_value;           // chi-square with df
    // The parametric bootstrap from the shared fit: replicates, failed
    // refits, P = (1 + #{T* >= T}) / (R + 1) over the rest and its Monte
    // Carlo standard error, and the Bartlett-corrected statistic.
    std::optional<BootstrapRefits> bootstrap = std::nullopt;
    std::vector<PairwiseTest> pairwise;
    std::vector<std::string> warnings;

    bool compared() const { return end == ComparisonEnd::compared; }
};

}  // namespace tarnek
