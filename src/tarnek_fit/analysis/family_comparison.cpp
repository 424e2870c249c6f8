/*
 * Tests whether the data sets of a family can share curve terms, by setting the likelihood of one
 * joint fit against the sum of their separate fits. compare_family checks the options, prepares
 * the usable members once and runs compare for each hypothesis on the same prepared set. compare
 * makes the joint fit first, and the chi-square P-value, bootstrap and pairwise tests follow only
 * if that fit could be compared. Problems with the data travel as warnings and an end code in each
 * result, not as exceptions.
 */
#include "tarnek_fit/analysis/family_comparison.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <optional>

#include <fmt/format.h>

#include "core/stats/chi_square.hpp"
#include "tarnek_fit/analysis/abandoning_faults.hpp"
#include "tarnek_fit/analysis/comparison_bootstrap.hpp"
#include "tarnek_fit/analysis/model_fits.hpp"
#include "tarnek_fit/analysis/shared_hypothesis_fit.hpp"

namespace tarnek {

namespace {

// More failed refits than this share of the replicates is worth a warning.
constexpr double failed_share_warned = 0.01;

// The initial value 0.0 makes accumulate add in double; an int 0 would truncate at every step.
double separate_sum(const SharedHypothesisFit& fit) {
    return std::accumulate(fit.separate_log_liks.begin(), fit.separate_log_liks.end(), 0.0);
}

// The members that can be compared, each prepared once; the others' notes.
struct Prepared {
    std::vector<PreparedMember> members;
    std::vector<std::string> warnings;
};

// Only a DataSetFailure is turned into a note here, so running out of memory still reaches
// compare_family. Members that remain keep their input order.
Prepared prepare(std::span<const ComparisonMember> members) {
    Prepared out;
    for (const ComparisonMember& m : members) {
        if (m.failure) {
            out.warnings.push_back(fmt::format("{} is left out: its analysis failed ({})", m.name, *m.failure));
            continue;
        }
        try {
            out.members.push_back(prepare_member(m));
        } catch (const DataSetFailure& failure) {
            out.warnings.push_back(fmt::format("{} is left out: {}", m.name, failure.what()));
        }
    }
    return out;
}

// Each pair is fitted afresh with the default SharedFitChoice, so the options' interval settings
// play no part. Pairs get the chi-square P-value only, without a bootstrap.
void add_pairwise(Hypothesis hypothesis, std::span<const PreparedMember* const> members, Comparison& out) {
    for (std::size_t i = 0; i < members.size(); ++i)
        for (std::size_t j = i + 1; j < members.size(); ++j) {
            const std::vector<const PreparedMember*> pair{members[i], members[j]};
            const SharedHypothesisFit fit = fit_hypothesis(hypothesis, pair, SharedFitChoice{});
            if (fit.end != ComparisonEnd::compared) {
                out.warnings.push_back(fmt::format("the pair {} and {} is left out of the pairwise tests: {}",
                                                   members[i]->name, members[j]->name, describe(fit.end)));
                continue;
            }
            PairwiseTest row;
            row.data_set_1 = members[i]->name;
            row.data_set_2 = members[j]->name;
            row.statistic = likelihood_ratio(separate_sum(fit), fit.log_lik);
            // With two data sets (g - 1) is 1, so the shared terms alone are the degrees of
            // freedom.
            row.df = shared_count(hypothesis);
            row.p_value = chi_square_upper_tail(row.statistic, row.df);
            out.pairwise.push_back(row);
        }
    // Holm's count covers only the pairs that were fitted: with three data sets and one pair left
    // out, the smallest P-value is multiplied by 2, not 3. The rows and the adjusted values share
    // their indices.
    std::vector<double> p;
    for (const PairwiseTest& row : out.pairwise) p.push_back(row.p_value);
    const std::vector<double> adjusted = holm_adjusted(p);
    for (std::size_t i = 0; i < adjusted.size(); ++i) out.pairwise[i].p_value_holm = adjusted[i];
}

Comparison compare(const std::string& family, Hypothesis hypothesis, std::span<const PreparedMember* const> members,
                   const std::vector<std::string>& notes, const ComparisonOptions& options) {
    Comparison out;
    out.family = family;
    out.hypothesis = hypothesis;
    out.warnings = notes;
    for (const PreparedMember* m : members) out.data_sets.push_back(m->name);
    const int g = static_cast<int>(members.size());
    if (g < 2) {
        out.end = ComparisonEnd::too_few_data_sets;
        return out;
    }
    // For example, four data sets and two shared terms give 3 * 2 = 6.
    out.df = (g - 1) * shared_count(hypothesis);
    const SharedHypothesisFit fit =
        fit_hypothesis(hypothesis, members, SharedFitChoice{options.intervals, options.level});
    out.warnings.insert(out.warnings.end(), fit.warnings.begin(), fit.warnings.end());
    // Set before the end is checked, so the separate sum is reported even when the shared fit
    // could not be compared.
    out.log_lik_separate = separate_sum(fit);
    out.end = fit.end;
    if (fit.end != ComparisonEnd::compared) return out;
    out.log_lik_shared = fit.log_lik;
    out.shared = fit.shared;
    out.initial_slope = fit.initial_slope;
    const double raw = 2.0 * (*out.log_lik_separate - fit.log_lik);
    out.statistic = likelihood_ratio(*out.log_lik_separate, fit.log_lik);
    if (raw < 0.0 && *out.statistic < 0.0)
        out.warnings.push_back("the statistic is negative: the separate fits fell short of the shared fit");
    out.p_value = chi_square_upper_tail(*out.statistic, out.df);
    if (options.bootstrap > 0) {
        if (!fit.models) {
            out.warnings.push_back("no bootstrap: the shared fit runs to infinity, and has no curves to draw from");
        } else {
            const BootstrapRefits& refits = out.bootstrap.emplace(
                comparison_bootstrap(hypothesis, members, *fit.models, *out.statistic, out.df,
                                     ComparisonReplicates{options.bootstrap, options.seed, family}));
            // With 1000 replicates, 10 failed refits pass silently and 11 give the warning.
            if (refits.failed > failed_share_warned * refits.replicates)
                out.warnings.push_back(fmt::format("{} of the {} bootstrap refits failed and are left out",
                                                   refits.failed, refits.replicates));
        }
    }
    // With just two data sets the only pair would repeat the family's own test.
    if (options.pairwise && g > 2) add_pairwise(hypothesis, members, out);
    return out;
}

}  // namespace

std::vector<double> holm_adjusted(std::span<const double> p_values) {
    const std::size_t m = p_values.size();
    std::vector<std::size_t> order(m);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices rather than values, so that each result can be written back to its input's
    // place.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return p_values[x] < p_values[y]; });
    std::vector<double> adjusted(m);
    double running = 0.0;
    for (std::size_t rank = 0; rank < m; ++rank) {
        const double scaled = std::min(1.0, static_cast<double>(m - rank) * p_values[order[rank]]);
        // The running maximum keeps a larger P-value from ending with a smaller adjusted one. For
        // 0.01, 0.04, 0.03 the scaled values in rising order are 0.03, 0.06, 0.04; the last is
        // raised to 0.06, giving 0.03, 0.06, 0.06 in input order.
        running = std::max(running, scaled);
        adjusted[order[rank]] = running;
    }
    return adjusted;
}

std::vector<Comparison> compare_family(std::string family, std::span<const ComparisonMember> members,
                                       const ComparisonOptions& options) {
    std::vector<Comparison> out;
    if (const std::optional<InvalidComparisonOption> invalid = options.invalid_option()) {
        for (const Hypothesis h : options.hypotheses) {
            // A hypothesis listed twice is reported once here.
            if (std::any_of(out.begin(), out.end(), [&](const Comparison& c) { return c.hypothesis == h; })) continue;
            Comparison c;
            c.family = family;
            c.hypothesis = h;
            c.end = ComparisonEnd::not_estimable;
            c.warnings.push_back(invalid->reason);
            out.push_back(std::move(c));
        }
        return out;
    }
    try {
        const Prepared prepared = prepare(members);
        std::vector<const PreparedMember*> pointers;
        // The pointers refer into prepared.members, so they are taken once that vector is
        // complete, and it must outlive every compare call below.
        for (const PreparedMember& m : prepared.members) pointers.push_back(&m);
        for (const Hypothesis h : options.hypotheses)
            out.push_back(compare(family, h, pointers, prepared.warnings, options));
    } catch (const std::bad_alloc&) {
        // Comparisons already finished are dropped too, so that every listed hypothesis reports
        // the same failure and none appears twice.
        out.clear();
        for (const Hypothesis h : options.hypotheses) {
            Comparison c;
            c.family = family;
            c.hypothesis = h;
            c.end = ComparisonEnd::not_estimable;
            c.warnings.push_back("out of memory");
            out.push_back(std::move(c));
        }
    }
    return out;
}

}  // namespace tarnek
