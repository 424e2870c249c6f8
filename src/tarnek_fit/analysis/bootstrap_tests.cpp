#include "tarnek_fit/analysis/bootstrap_tests.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "tarnek_fit/analysis/abandoning_faults.hpp"
#include "tarnek_fit/analysis/bootstrap_p_value.hpp"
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

// The null model a test's replicates are drawn from: its fitted curve, the
// limit's where its supremum lies at a limit of K. B and K are the fit's:
// not-a-number at a limit.
struct NullModel {
    LinkedModel null;
    LinkedModel alternative;
    double a, b, k;
    double sd12, sd13;
    LabelledCurve curve;
};

struct Replicate {
    bool ok = false;
    double statistic = 0.0;
    PerTerm<double> estimates;   // model 2's on this replicate
    double initial_slope = 0.0;  // its B/K
    // Model 2's profile deviance 2 (l_hat* - l_p*(theta)) at the value of each
    // term that generated the replicate; not-a-number when not asked for.
    PerTerm<double> deviances{not_a_number, not_a_number, not_a_number, not_a_number};
    double slope_deviance = not_a_number;  // of B/K, where the null model is at K -> infinity
};

// What one stream of replicates refits besides the null model.
struct RefitsAsked {
    bool alternative = false;
    bool deviances = false;  // the null model is model 2
};

// A replicate's profile at the value of `term` that generated it. Where the
// null model is at a limit of K that value is the limit, and the profile its
// limit there: K's, and at K -> infinity B's and P's, which run out with the
// sign of B/K (and of A).
double generating_profile(const HeldProfile& profile, const NullModel& null, Term term, double value) {
    const std::optional<KLimit>& limit = null.curve.limit;
    if (!limit || term == Term::A || (*limit == KLimit::zero && term != Term::K))
        return profile.at(profiled(term), value).log_lik;
    if (term == Term::K) return profile.far_log_lik(Profiled::K, *limit == KLimit::zero ? -1 : 1);
    const int sign = null.curve.initial_slope < 0.0 ? -1 : 1;
    return profile.far_log_lik(profiled(term), term == Term::P && null.a < 0.0 ? -sign : sign);
}

// The profile deviances of model 2 on a replicate at the values that
// generated it, `log_lik` the replicate's own fit, from one profile; a
// profile that rises above the fit (the fit was not the replicate's optimum)
// counts as 0. B/K's only where the null model is at K -> infinity.
struct ProfileDeviances {
    PerTerm<double> terms;
    double slope = not_a_number;
};

ProfileDeviances profile_deviances(std::span<const Observation> data, const NullModel& null, double log_lik) {
    const HeldProfile profile(data);
    const auto deviance = [&](double held) {
        return std::isfinite(held) ? std::max(0.0, 2.0 * (log_lik - held)) : not_a_number;
    };
    const PerTerm<double> generating(null.a, null.b, null.k, 100.0 * null.b / null.a);
    ProfileDeviances out;
    for (const Term term : all_terms)
        out.terms[term] = deviance(generating_profile(profile, null, term, generating[term]));
    if (null.curve.limit == KLimit::infinity)
        out.slope = deviance(profile.at(Profiled::initial_slope, null.curve.initial_slope).log_lik);
    return out;
}

// A replicate's estimates for the percentile intervals. One whose own
// supremum lies at a limit of K counts as K = 0 there, its B the plateau and
// its B/K infinite; or as an infinite K, with B and P infinite (with the
// sign of B/K, and of A).
struct ReplicateEstimates {
    PerTerm<double> terms;
    double initial_slope = 0.0;
};

ReplicateEstimates replicate_estimates(const ModelSearch& h0, const ProfilePoint& p0) {
    constexpr double infinite = std::numeric_limits<double>::infinity();
    if (!h0.limit) return {{p0.a, h0.b, h0.k, 100.0 * h0.b / p0.a}, h0.b / h0.k};
    const double a = h0.point.a, b = h0.limit_b;
    if (*h0.limit == KLimit::zero) return {{a, b, 0.0, 100.0 * b / a}, std::copysign(infinite, b)};
    return {{a, std::copysign(infinite, b), infinite, std::copysign(infinite, a < 0.0 ? -b : b)}, b};
}

Replicate run_replicate(const TwoSeries& s, const NullModel& null, const FitOptions& options, const std::string& name,
                        int test, int replicate, RefitsAsked asked) {
    RandomStream random(options.seed, name, test, replicate);
    TwoSeries sim = s;
    for (Observation& o : sim.data) {
        const double f = labelled_rate(null.curve, o.conc);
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
        const ReplicateEstimates estimates = replicate_estimates(h0, p0);
        r.estimates = estimates.terms;
        r.initial_slope = estimates.initial_slope;
        if (asked.deviances) {
            const ProfileDeviances deviances = profile_deviances(sim.data, null, h0.log_lik);
            r.deviances = deviances.terms;
            r.slope_deviance = deviances.slope;
        }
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
    std::vector<std::optional<double>> statistics;
    statistics.reserve(replicates.size());
    for (const Replicate& r : replicates)
        statistics.push_back(r.ok ? std::optional<double>(r.statistic) : std::nullopt);
    const BootstrapRefits& refits = test.bootstrap.emplace(bootstrap_refits(statistics, test.statistic, test.df));
    const int failed = refits.failed, total = refits.replicates;
    if (failed > failed_share_warned * total)
        out.warnings.push_back(fmt::format("{} of the {} bootstrap refits of the {} test failed and are left out",
                                           failed, total, name(test.test)));
}

// The percentile at p of sorted values (at least one), interpolated between
// order statistics; between a value and an infinite one it is infinite (and
// not-a-number between two opposite infinities).
double percentile(const std::vector<double>& sorted, double p) {
    const double position = p * static_cast<double>(sorted.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    const double low = sorted[below], high = sorted[above];
    if (std::isinf(low) || std::isinf(high)) {
        if (fraction == 0.0) return low;
        if (std::isinf(low) && std::isinf(high) && low != high) return not_a_number;
        return std::isinf(low) ? low : high;
    }
    return low + fraction * (high - low);
}

// The interval between the percentiles at (1 -/+ level) / 2 of the
// replicates' values; none where no refit succeeded. An end that replicates
// at a limit of K carry to infinity is infinite: the interval is open there.
std::optional<ConfidenceInterval> percentile_interval(std::vector<double> values, double level) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    return ConfidenceInterval{percentile(values, (1.0 - level) / 2.0), percentile(values, (1.0 + level) / 2.0)};
}

// Of each term, and of B/K where it is estimated.
void add_percentile_intervals(const std::vector<Replicate>& replicates, double level, DataSetFit& out) {
    for (const Term term : all_terms) {
        std::vector<double> values;
        for (const Replicate& r : replicates)
            if (r.ok) values.push_back(r.estimates[term]);
        out.estimates->terms[term].bootstrap = percentile_interval(std::move(values), level);
    }
    if (std::optional<Estimate>& slope = out.estimates->initial_slope) {
        std::vector<double> values;
        for (const Replicate& r : replicates)
            if (r.ok) values.push_back(r.initial_slope);
        slope->bootstrap = percentile_interval(std::move(values), level);
    }
}

// The level-quantile of the replicates' deviances of one term; not-a-number
// where no replicate has one.
template <class Deviance>
double calibrated_cutoff(const std::vector<Replicate>& replicates, double level, Deviance deviance) {
    std::vector<double> values;
    for (const Replicate& r : replicates)
        if (r.ok && std::isfinite(deviance(r))) values.push_back(deviance(r));
    std::sort(values.begin(), values.end());
    return values.empty() ? not_a_number : percentile(values, level);
}

PerTerm<double> calibrated_cutoffs(const std::vector<Replicate>& replicates, double level) {
    PerTerm<double> cutoffs;
    for (const Term term : all_terms)
        cutoffs[term] = calibrated_cutoff(replicates, level, [&](const Replicate& r) { return r.deviances[term]; });
    return cutoffs;
}

}  // namespace

void add_bootstrap(const TwoSeries& s, const FitOptions& options, DataSetFit& out) {
    const Model1Parameters& m1 = out.model1->parameters;
    const NullModel equal{.null = LinkedModel::one_variance,
                          .alternative = LinkedModel::two_variances,
                          .a = m1.a,
                          .b = m1.b,
                          .k = m1.k,
                          .sd12 = std::sqrt(m1.sigma2),
                          .sd13 = std::sqrt(m1.sigma2),
                          .curve = labelled_curve(*out.model1)};
    const Model2Parameters& m2 = out.model2->parameters;
    const NullModel constant{.null = LinkedModel::two_variances,
                             .alternative = LinkedModel::linear_total,
                             .a = m2.a,
                             .b = m2.b,
                             .k = m2.k,
                             .sd12 = std::sqrt(m2.sigma2_12),
                             .sd13 = std::sqrt(m2.sigma2_13),
                             .curve = labelled_curve(*out.model2)};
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
        add_calibrated_intervals(
            s, out.model2->log_lik, out.model2->k_limit, calibrated_cutoffs(from_model2, options.level),
            calibrated_cutoff(from_model2, options.level, [](const Replicate& r) { return r.slope_deviance; }), out);
}

}  // namespace tarnek
