/*
 * Simulates families from the shared fit, refits each simulated member separately and then the
 * family under the hypothesis, and passes the resulting statistics on to be made into P.
 * Replicates run in parallel, each with a stream of its own and a slot of its own to write. A
 * failed refit empties its replicate's slot instead of ending the bootstrap.
 */
#include "tarnek_fit/analysis/comparison_bootstrap.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "tarnek_fit/analysis/abandoning_faults.hpp"
#include "tarnek_fit/analysis/bootstrap_p_value.hpp"
#include "tarnek_fit/analysis/linked_models.hpp"
#include "tarnek_fit/analysis/model_fits.hpp"
#include "tarnek_fit/analysis/random_stream.hpp"

namespace tarnek {

namespace {

// The data sets' own tests use streams 1 and 2.
constexpr int first_comparison_stream = 16;

// The replicate of one member: its observations drawn from its model.
TwoSeries drawn(const TwoSeries& s, const MemberModel& model, RandomStream& random) {
    // The copy keeps the concentrations and carbon types; only the rates are replaced.
    TwoSeries sim = s;
    const double sd12 = std::sqrt(model.v12), sd13 = std::sqrt(model.v13);
    for (Observation& o : sim.data) {
        const double f = labelled_rate(model.curve, o.conc);
        // One normal number goes to each observation, in data order. With a = 20 and f = 5 a 12C
        // rate is drawn about 15 and a 13C rate about 5.
        o.rate = o.carbon_type == carbon12 ? (model.a - f) + sd12 * random.normal() : f + sd13 * random.normal();
    }
    return sim;
}

// The replicate's own model 2 fit, prepared for the shared fits: its
// estimates where its search looks, with the original's standard errors.
PreparedMember refitted(const PreparedMember& original, TwoSeries sim) {
    ProfileLikelihood likelihood(sim.data);
    const ProfileOverK profile(sim.data);
    const KScan scan = scan_over_k(profile, ModelChoice{false, true, false});
    const PerTerm<Estimate>& own = original.estimates;
    // A starting B of 0 or not finite gives way to 1, and a K that is not finite to the largest
    // concentration, so the search always has a finite start.
    const double b0 =
        std::isfinite(own[Term::B].estimate) && own[Term::B].estimate != 0.0 ? own[Term::B].estimate : 1.0;
    const double k0 = std::isfinite(own[Term::K].estimate) ? own[Term::K].estimate : sim.max_conc;
    const ModelSearch fit =
        best_search(LinkedModel::two_variances, sim, likelihood, profile, scan, std::array{SearchStart{b0, k0, b0}});
    // Caught in replicate_statistic, where it costs this replicate alone.
    if (!fit.converged || !std::isfinite(fit.log_lik)) throw DataSetFailure("the replicate's own fit failed");
    const ProfilePoint p = likelihood.at(LinkedModel::two_variances, fit.b, fit.k);
    check_not_exact(sim, p.s12 / p.n12, p.s13 / p.n13);
    PerTerm<Estimate> estimates = own;
    // All estimates are blanked first, so a term that a limit of K leaves undetermined stays not a
    // number instead of keeping the original's value.
    for (Estimate& e : estimates) e = Estimate{not_a_number, std::nullopt, e.std_error};
    if (!fit.limit) {
        estimates[Term::A].estimate = p.a;
        estimates[Term::B].estimate = fit.b;
        estimates[Term::K].estimate = fit.k;
        // B as a percentage of A: B = 5 with A = 20 gives 25.
        estimates[Term::P].estimate = 100.0 * fit.b / p.a;
    } else {
        estimates[Term::A].estimate = fit.point.a;
        // Only the limit at zero gives a B, and so a P; at the other limit both stay blank, and K
        // is blank at either.
        if (*fit.limit == KLimit::zero) {
            estimates[Term::B].estimate = fit.limit_b;
            estimates[Term::P].estimate = 100.0 * fit.limit_b / fit.point.a;
        }
    }
    // Must be built before `sim` is moved into the result below.
    HeldProfile held(sim.data);
    return PreparedMember{original.name, std::move(sim), std::move(held), fit.log_lik, estimates};
}

// T* of one simulated family, or none when a member's refit throws or the shared fit ends as
// anything but compared.
std::optional<double> replicate_statistic(Hypothesis hypothesis, std::span<const PreparedMember* const> members,
                                          const std::vector<MemberModel>& models, const ComparisonReplicates& asked,
                                          int replicate) {
    RandomStream random(asked.seed, asked.family, comparison_stream(hypothesis), replicate);
    // Every member is drawn first, in the members' order: the stream's
    // numbers do not depend on how a refit fares.
    std::vector<TwoSeries> drawn_sets;
    for (std::size_t i = 0; i < members.size(); ++i) drawn_sets.push_back(drawn(members[i]->series, models[i], random));
    try {
        std::vector<PreparedMember> refits;
        refits.reserve(members.size());
        for (std::size_t i = 0; i < members.size(); ++i)
            refits.push_back(refitted(*members[i], std::move(drawn_sets[i])));
        // Pointers are taken only once `refits` is complete, since an element that moved would
        // leave its pointer dangling.
        std::vector<const PreparedMember*> pointers;
        for (const PreparedMember& m : refits) pointers.push_back(&m);
        const SharedHypothesisFit shared = fit_hypothesis(hypothesis, pointers, SharedFitChoice{});
        if (shared.end != ComparisonEnd::compared) return std::nullopt;
        double separate = 0.0;
        for (const double l : shared.separate_log_liks) separate += l;
        return likelihood_ratio(separate, shared.log_lik);
    } catch (const DataSetFailure&) {
        return std::nullopt;
    }
}

}  // namespace

// The number follows the enumerator's value (value 3 gives stream 19), so reordering the
// hypotheses changes which random numbers each one draws.
int comparison_stream(Hypothesis hypothesis) { return first_comparison_stream + static_cast<int>(hypothesis); }

BootstrapRefits comparison_bootstrap(Hypothesis hypothesis, std::span<const PreparedMember* const> members,
                                     const std::vector<MemberModel>& models, double statistic, int df,
                                     const ComparisonReplicates& asked) {
    // Indexed by replicate number, so the order in which tasks finish does not matter.
    std::vector<std::optional<double>> statistics(static_cast<std::size_t>(asked.replicates));
    tbb::parallel_for(tbb::blocked_range<int>(0, asked.replicates), [&](const tbb::blocked_range<int>& range) {
        for (int r = range.begin(); r != range.end(); ++r)
            statistics[static_cast<std::size_t>(r)] = replicate_statistic(hypothesis, members, models, asked, r);
    });
    return bootstrap_refits(statistics, statistic, df);
}

}  // namespace tarnek
