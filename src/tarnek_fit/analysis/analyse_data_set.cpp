/*
 * Splits one data set into its two series, fits the linked models to them from one start and one
 * shared scan of K, and fills a DataSetFit step by step. Model 2 is settled first in a loop,
 * because its profile intervals can uncover a higher likelihood and send the fit back. Model 3,
 * the tests, the bootstrap and the residuals follow, since they read the settled fit. A
 * DataSetFailure thrown at any step ends the analysis and leaves a result with only the name, the
 * counts and the error.
 */
#include "tarnek_fit/analysis/analyse_data_set.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include <fmt/format.h>

#include "core/stats/chi_square.hpp"
#include "tarnek_fit/analysis/abandoning_faults.hpp"
#include "tarnek_fit/analysis/bootstrap_tests.hpp"
#include "tarnek_fit/analysis/interval_estimates.hpp"
#include "tarnek_fit/analysis/linked_models.hpp"
#include "tarnek_fit/analysis/model2_estimates.hpp"
#include "tarnek_fit/analysis/model_fits.hpp"
#include "tarnek_fit/analysis/residual_diagnostics.hpp"
#include "tarnek_fit/analysis/start_grid.hpp"
#include "tarnek_fit/analysis/two_series.hpp"
#include "tarnek_fit/results/fitted_curve.hpp"

namespace tarnek {

namespace {

// How often a profile that finds a higher likelihood may send model 2 back
// to be refitted from there.
constexpr int max_profile_refits = 2;

// The options are checked here, where every analysis begins, with the check
// the command line makes: a program that builds its own gets the same answer.
FitStart find_start(const TwoSeries& s, const FitOptions& options) {
    if (const std::optional<InvalidFitOption> invalid = options.invalid_option()) throw DataSetFailure(invalid->reason);
    // A start given by the user is taken as it stands and the grid is not tried; the method is
    // recorded beside the values.
    if (options.start) return FitStart{options.start->b, options.start->k, StartMethod::user};
    const std::optional<GridStart> grid = grid_start(s.data);
    if (!grid) throw DataSetFailure("no starting value of K on the grid gives a finite likelihood");
    return FitStart{grid->b, grid->k, StartMethod::grid};
}

// The scale of B for the searches: the start's B, or the 13C series' largest
// rate when that is 0.
double b_scale_of(const TwoSeries& s, double b) {
    // A usable B keeps its sign, while the fallback is a magnitude: 13C rates of -3 and 2 give 3.
    // When those rates are all 0 the scale is 1, so the searches are not handed a scale of 0.
    if (std::fabs(b) > 0.0 && std::isfinite(b)) return b;
    double scale = 0.0;
    for (const Observation& o : s.data)
        if (o.carbon_type == carbon13) scale = std::max(scale, std::fabs(o.rate));
    return scale > 0.0 ? scale : 1.0;
}

void add_convergence_warnings(const TwoSeries& s, DataSetFit& out) {
    // An optimum at an edge of the model is not a stationary point; the
    // warning about the edge says what that means.
    const auto warn = [&](const auto& model, const char* label) {
        if (model && !model->converged && !model->k_limit && !s.k_at_edge(model->parameters.k))
            out.warnings.push_back(std::string("the fit of ") + label + " did not converge");
    };
    warn(out.model1, "model 1");
    warn(out.model2, "model 2");
    warn(out.model3, "model 3");
}

// A second maximum of model 2's likelihood this close to the highest is one
// the data barely rule out.
constexpr double second_mode_warned_within = 2.0;

void add_second_mode_warning(const ModelSearch& m2, DataSetFit& out) {
    if (!m2.second_mode) return;
    const KMode& second = *m2.second_mode;
    const double below = m2.log_lik - second.log_lik;
    // A gap of 2 in log-likelihood is a likelihood ratio of about 7.4. The negated comparison also
    // returns when the gap is not-a-number.
    if (!(below <= second_mode_warned_within)) return;
    const std::string where = !second.limit                   ? fmt::format("at K = {:.6g}", std::exp(second.log_k))
                              : *second.limit == KLimit::zero ? std::string("as K runs to 0")
                                                              : std::string("as K runs to infinity");
    out.warnings.push_back(fmt::format(
        "model 2's likelihood has a second maximum {} (log-likelihood {:.6f}, {:.3g} below the highest): the data "
        "barely choose between the two",
        where, second.log_lik, below));
}

// Needs models 1 and 2 to be set. The larger model's log-likelihood goes first in each pair, so
// model 2 is the larger one in the first test and the smaller one in the second.
void add_tests(DataSetFit& out) {
    const double t1 = likelihood_ratio(out.model2->log_lik, out.model1->log_lik);
    out.tests.push_back(TestResult{ModelTest::equal_variances, t1, 1, chi_square_upper_tail(t1, 1.0)});
    if (out.model3) {
        const double t2 = likelihood_ratio(out.model3->log_lik, out.model2->log_lik);
        out.tests.push_back(TestResult{ModelTest::constant_total, t2, 1, chi_square_upper_tail(t2, 1.0)});
    }
    for (const TestResult& t : out.tests)
        if (t.statistic < 0.0)
            out.warnings.push_back("the " + std::string(name(t.test)) +
                                   " statistic is negative: the larger model's fit fell short");
}

void add_residuals(const TwoSeries& s, DataSetFit& out) {
    for (const Observation& o : s.data) {
        // Model 2 supplies the fitted values whatever the tests say, and a carbon type other than
        // carbon12 is read off the 13C curve.
        const double fitted = fitted_rate(*out.model2, o.carbon_type == carbon12 ? Series::c12 : Series::c13, o.conc);
        out.residuals.push_back(Residual{o.conc, o.rate, o.carbon_type, fitted, o.rate - fitted});
    }
    out.diagnostics = residual_diagnostics(out.residuals);
}

void analyse(const TwoSeries& s, const FitOptions& options, DataSetFit& out) {
    check_estimable(s);
    ProfileLikelihood likelihood(s.data);
    // An empty text means that model 3 can be fitted; otherwise it holds the reason, which ends up
    // in a warning.
    const std::string no_model3 = model3_obstacle(s);
    out.start = find_start(s, options);
    const double b_scale = b_scale_of(s, out.start->b);
    const SearchStart start{out.start->b, out.start->k, b_scale};
    auto from = [&](double b, double k) { return SearchStart{b, k, b_scale}; };

    // One scan of K serves the three models.
    const ProfileOverK profile(s.data);
    const KScan scan = scan_over_k(profile, ModelChoice{true, true, no_model3.empty()});
    const ModelSearch m1 = best_search(LinkedModel::one_variance, s, likelihood, profile, scan, std::array{start});
    // Model 1's optimum serves as a second start, so that the search for the larger model also
    // begins where the smaller one already fits well.
    ModelSearch m2 =
        best_search(LinkedModel::two_variances, s, likelihood, profile, scan, std::array{start, from(m1.b, m1.k)});
    std::vector<std::string> refit_warnings;
    // Taken once the name, counts and start are in place. Each pass begins from this copy, so that
    // estimates, intervals and warnings of a replaced fit do not linger; the refit warnings are
    // kept outside it for the same reason.
    const DataSetFit blank = out;
    for (int refits = 0;; ++refits) {
        out = blank;
        const ProfilePoint& p2 = m2.point;
        const Model2Point fit2{p2.a, labelled_curve(m2), p2.s12 / p2.n12, p2.s13 / p2.n13};
        check_not_exact(s, fit2.v12, fit2.v13);
        out.model1 = model1_fit(s, m1);
        out.model2 = model2_fit(s, m2);
        out.warnings = refit_warnings;
        add_second_mode_warning(m2, out);
        add_model2_estimates(s, fit2, options.level, out);
        const std::optional<ParameterPoint> higher = add_intervals(s, out.model2->log_lik, m2.limit, options, out);
        // Passes 0 and 1 may refit; pass 2 keeps the fit it has, so the loop ends after three
        // passes at the latest.
        if (higher && refits < max_profile_refits) {
            const ModelSearch refit = best_search(LinkedModel::two_variances, s, likelihood, profile, scan,
                                                  std::array{from(higher->b, higher->k)});
            // Only a strict gain replaces the fit; an equal or lower one would repeat the pass for
            // nothing.
            if (refit.log_lik > m2.log_lik) {
                refit_warnings.push_back(
                    "the profile likelihood rose above model 2's fit: model 2 was refitted from there");
                // The assignment overwrites the count, so the earlier searches are added back: 120
                // evaluations followed by a refit of 80 are reported as 200.
                const int evaluations = m2.evaluations;
                m2 = refit;
                m2.evaluations += evaluations;
                continue;
            }
        }
        // Still set here when the refits are used up or the last one brought no gain.
        if (higher)
            out.warnings.push_back("the profile likelihood rises above model 2's fit: the intervals are left out");
        break;
    }

    if (no_model3.empty()) {
        // Comes after the loop because it starts from model 2's final optimum as well as from the
        // common start.
        const ModelSearch m3 =
            best_search(LinkedModel::linear_total, s, likelihood, profile, scan, std::array{start, from(m2.b, m2.k)});
        out.model3 = model3_fit(s, m3);
    } else {
        out.warnings.push_back("model 3 and the constant-total test are left out: " + no_model3);
    }
    add_convergence_warnings(s, out);
    add_tests(out);
    // Must follow add_tests and the estimates: the bootstrap writes its P-values into the entries
    // of out.tests and its percentile intervals into out.estimates.
    if (options.bootstrap > 0) add_bootstrap(s, options, out);
    add_residuals(s, out);
}

}  // namespace

DataSetFit analyse_data_set(std::string name, std::span<const Observation> observations, const FitOptions& options) {
    DataSetFit out;
    out.name = std::move(name);
    // Only these two kinds of exception become an error text; others pass on to the caller.
    try {
        const TwoSeries s = split_series(observations);
        // Copied before the analysis begins, so that a failure in it can still report the counts.
        out.n12 = s.n12;
        out.n13 = s.n13;
        out.n_other = s.n_other;
        analyse(s, options, out);
    } catch (const DataSetFailure& failure) {
        out.error = failure.what();
    } catch (const std::bad_alloc&) {
        out.error = "out of memory";
    }
    if (out.failed()) {
        // A failed data set reports its counts and why, nothing half-made.
        DataSetFit failed;
        failed.name = std::move(out.name);
        failed.n12 = out.n12;
        failed.n13 = out.n13;
        failed.n_other = out.n_other;
        failed.error = std::move(out.error);
        return failed;
    }
    return out;
}

}  // namespace tarnek
