#include "tarnek_fit/analysis/bootstrap_tests.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "core/stats/chi_square.hpp"
#include "tarnek_fit/analysis/abandoning_faults.hpp"
#include "tarnek_fit/analysis/held_profile.hpp"
#include "tarnek_fit/analysis/interval_estimates.hpp"
#include "tarnek_fit/analysis/linked_models.hpp"
#include "tarnek_fit/analysis/model2_likelihood.hpp"
#include "tarnek_fit/analysis/model_fits.hpp"
#include "tarnek_fit/analysis/random_stream.hpp"

namespace tarnek {

namespace {

// More failed refits than this share of the replicates is worth a warning.
constexpr double failed_share_warned = 0.01;

// The null model a test's replicates are drawn from.
struct NullModel {
    LinkedModel null;
    LinkedModel alternative;
    double a, b, k;
    double sd12, sd13;
};

struct Replicate {
    bool ok = false;
    double statistic = 0.0;
    PerTerm<double> estimates;  // model 2's on this replicate
    // Model 2's profile deviance 2 (l_hat* - l_p*(theta)) at the value of each
    // term that generated the replicate; not-a-number when not asked for.
    PerTerm<double> deviances{not_a_number, not_a_number, not_a_number, not_a_number};
};

// What one stream of replicates refits besides the null model.
struct RefitsAsked {
    bool alternative = false;
    bool deviances = false;  // the null model is model 2
};

// The profile deviances of model 2 on a replicate at the values that
// generated it, `log_lik` the replicate's own fit; a profile that rises
// above the fit (the fit was not the replicate's optimum) counts as 0.
PerTerm<double> profile_deviances(std::span<const Observation> data, const NullModel& null, double log_lik) {
    const HeldProfile profile(data);
    const PerTerm<double> generating(null.a, null.b, null.k, 100.0 * null.b / null.a);
    PerTerm<double> out;
    for (const Term term : all_terms) {
        const double held = profile.at(profiled(term), generating[term]).log_lik;
        out[term] = std::isfinite(held) ? std::max(0.0, 2.0 * (log_lik - held)) : not_a_number;
    }
    return out;
}

Replicate run_replicate(const TwoSeries& s, const NullModel& null, const FitOptions& options, const std::string& name,
                        int test, int replicate, RefitsAsked asked) {
    RandomStream random(options.seed, name, test, replicate);
    TwoSeries sim = s;
    for (Observation& o : sim.data) {
        const double f = michaelis_menten(null.b, null.k, o.conc);
        o.rate =
            o.carbon_type == carbon12 ? (null.a - f) + null.sd12 * random.normal() : f + null.sd13 * random.normal();
    }
    Replicate r;
    try {
        ProfileLikelihood likelihood(sim.data);
        const SearchStart start{null.b, null.k, null.b};
        // One scan of K serves both refits.
        const ProfileOverK profile(sim.data);
        ModelChoice models{};
        models[static_cast<std::size_t>(null.null) - 1] = true;
        if (asked.alternative) models[static_cast<std::size_t>(null.alternative) - 1] = true;
        const KScan scan = scan_over_k(profile, models);
        const ModelSearch h0 = best_search(null.null, sim, likelihood, profile, scan, std::array{start});
        if (!h0.converged || !std::isfinite(h0.log_lik)) return r;
        const ProfilePoint p0 = likelihood.at(null.null, h0.b, h0.k);
        check_not_exact(sim, p0.s12 / p0.n12, p0.s13 / p0.n13);
        r.estimates = {p0.a, h0.b, h0.k, 100.0 * h0.b / p0.a};
        if (asked.deviances) r.deviances = profile_deviances(sim.data, null, h0.log_lik);
        if (asked.alternative) {
            const ModelSearch h1 = best_search(null.alternative, sim, likelihood, profile, scan,
                                               std::array{SearchStart{h0.b, h0.k, null.b}});
            if (!h1.converged || !std::isfinite(h1.log_lik)) return r;
            r.statistic = likelihood_ratio(h1.log_lik, h0.log_lik);
        }
        r.ok = true;
    } catch (const DataSetFailure&) {
        r.ok = false;
    }
    return r;
}

std::vector<Replicate> run_replicates(const TwoSeries& s, const NullModel& null, const FitOptions& options,
                                      const std::string& name, int test, RefitsAsked asked) {
    std::vector<Replicate> replicates(static_cast<std::size_t>(options.bootstrap));
    tbb::parallel_for(tbb::blocked_range<int>(0, options.bootstrap), [&](const tbb::blocked_range<int>& range) {
        for (int i = range.begin(); i != range.end(); ++i)
            replicates[static_cast<std::size_t>(i)] = run_replicate(s, null, options, name, test, i, asked);
    });
    return replicates;
}

void add_p_value(const std::vector<Replicate>& replicates, TestResult& test, DataSetFit& out) {
    int failed = 0, at_least = 0;
    double sum = 0.0;
    for (const Replicate& r : replicates) {
        if (!r.ok) {
            ++failed;
            continue;
        }
        if (r.statistic >= test.statistic) ++at_least;
        sum += r.statistic;
    }
    const int total = static_cast<int>(replicates.size());
    const int counted = total - failed;
    BootstrapRefits& refits = test.bootstrap.emplace(BootstrapRefits{total, failed, std::nullopt});
    if (counted > 0) {
        const double p = (1.0 + at_least) / (counted + 1.0);
        refits.p_value = MonteCarloP{p, std::sqrt(p * (1.0 - p) / counted)};
        const double mean = sum / counted;
        if (mean > 0.0) {
            const double corrected = test.statistic * test.df / mean;
            refits.bartlett = BartlettCorrected{corrected, chi_square_upper_tail(corrected, test.df)};
        }
    }
    if (failed > failed_share_warned * total)
        out.warnings.push_back(fmt::format("{} of the {} bootstrap refits of the {} test failed and are left out",
                                           failed, total, name(test.test)));
}

// The percentile at p of sorted values (at least one), interpolated between
// order statistics.
double percentile(const std::vector<double>& sorted, double p) {
    const double position = p * static_cast<double>(sorted.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + fraction * (sorted[above] - sorted[below]);
}

// None where no refit succeeded.
void add_percentile_intervals(const std::vector<Replicate>& replicates, double level, DataSetFit& out) {
    for (const Term term : all_terms) {
        std::vector<double> values;
        for (const Replicate& r : replicates)
            if (r.ok) values.push_back(r.estimates[term]);
        if (values.empty()) continue;
        std::sort(values.begin(), values.end());
        out.estimates->terms[term].bootstrap =
            ConfidenceInterval{percentile(values, (1.0 - level) / 2.0), percentile(values, (1.0 + level) / 2.0)};
    }
}

// Each term's cut-off: the level-quantile of the replicates' deviances;
// not-a-number where no replicate has one.
PerTerm<double> calibrated_cutoffs(const std::vector<Replicate>& replicates, double level) {
    PerTerm<double> cutoffs;
    for (const Term term : all_terms) {
        std::vector<double> values;
        for (const Replicate& r : replicates)
            if (r.ok && std::isfinite(r.deviances[term])) values.push_back(r.deviances[term]);
        std::sort(values.begin(), values.end());
        cutoffs[term] = values.empty() ? not_a_number : percentile(values, level);
    }
    return cutoffs;
}

}  // namespace

void add_bootstrap(const TwoSeries& s, const FitOptions& options, DataSetFit& out) {
    const Model1Parameters& m1 = out.model1->parameters;
    const NullModel equal{LinkedModel::one_variance, LinkedModel::two_variances, m1.a, m1.b, m1.k,
                          std::sqrt(m1.sigma2),      std::sqrt(m1.sigma2)};
    const Model2Parameters& m2 = out.model2->parameters;
    const NullModel constant{LinkedModel::two_variances, LinkedModel::linear_total, m2.a, m2.b, m2.k,
                             std::sqrt(m2.sigma2_12),    std::sqrt(m2.sigma2_13)};
    for (TestResult& test : out.tests) {
        if (test.test == ModelTest::equal_variances) {
            add_p_value(run_replicates(s, equal, options, out.name, 1, RefitsAsked{true, false}), test, out);
        }
    }
    // Model 2's replicates serve the constant-total test when model 3 was
    // fitted, the percentile intervals always, and the calibrated intervals
    // with the profile intervals.
    const bool calibrate = std::any_of(out.estimates->terms.begin(), out.estimates->terms.end(),
                                       [](const Estimate& e) { return e.profile.has_value(); });
    const std::vector<Replicate> from_model2 =
        run_replicates(s, constant, options, out.name, 2, RefitsAsked{out.model3.has_value(), calibrate});
    for (TestResult& test : out.tests)
        if (test.test == ModelTest::constant_total) add_p_value(from_model2, test, out);
    add_percentile_intervals(from_model2, options.level, out);
    if (calibrate)
        add_calibrated_intervals(s, out.model2->log_lik, k_limit_of(s, m2.k),
                                 calibrated_cutoffs(from_model2, options.level), out);
}

}  // namespace tarnek
