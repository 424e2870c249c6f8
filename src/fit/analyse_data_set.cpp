/*
 * Fits linked models to the 12C and 13C rates of one data set and gathers estimates, tests,
 * residuals and warnings into one result. Observations are first split and counted, then checked
 * for estimability; a start for B and K comes from the user or a grid. Models 1, 2 and, where the
 * data allow it, 3 are searched in that order, each later one also from the optimum before it.
 * Standard errors and residuals come from model 2. Problems that rule out the analysis are thrown
 * as DataSetFailure and become an error text at the entry point.
 */
#include "fit/analyse_data_set.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "fit/abandoning_faults.hpp"
#include "fit/linked_models.hpp"
#include "fit/model_search.hpp"
#include "fit/residual_diagnostics.hpp"
#include "fit/standard_errors.hpp"
#include "fit/start_grid.hpp"
#include "stats/chi_square.hpp"

namespace tarnek {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The search's range of ln K beyond the concentrations, and how far outside
// them an optimum is at an edge of the model.
constexpr double log_k_search_margin = 12.0;
// Smaller than the search margin, so a search that stops at its limit counts as being at an edge.
// With concentrations from 1 to 100 the search covers K from about 6.1E-6 to 1.6E7, and the edges
// begin at about 4.5E-5 and 2.2E6.
constexpr double log_k_edge_margin = 10.0;

// A residual variance this small beside the series' mean square is a series
// fitted exactly.
constexpr double exact_fit_ratio = 1.0E-24;

// The input reduced to what the fits use. Without a positive concentration min_conc is infinity
// and max_conc 0, so check_estimable must pass before their logarithms are taken.
struct Series {
    std::vector<Observation> data;  // the two series, in input order
    int n12 = 0;
    int n13 = 0;
    int n_other = 0;
    double min_conc = 0.0;  // over the positive concentrations
    double max_conc = 0.0;
};

// Observations of other carbon types are counted and skipped before the finiteness check, so a bad
// value among them does not fail the data set.
Series split_series(std::span<const Observation> observations) {
    Series s;
    s.min_conc = std::numeric_limits<double>::infinity();
    for (const Observation& o : observations) {
        if (o.carbon_type != carbon12 && o.carbon_type != carbon13) {
            ++s.n_other;
            continue;
        }
        if (!std::isfinite(o.conc) || !std::isfinite(o.rate))
            throw DataSetFailure("a concentration or rate is not a finite number");
        s.data.push_back(o);
        (o.carbon_type == carbon12 ? s.n12 : s.n13) += 1;
        // Concentrations of 0 or less stay in the data but not in the range, whose ends are used
        // as logarithms.
        if (o.conc > 0.0) {
            s.min_conc = std::min(s.min_conc, o.conc);
            s.max_conc = std::max(s.max_conc, o.conc);
        }
    }
    return s;
}

// Values are distinct by exact comparison: 1, 1 and 2 count as two, and so do two numbers
// differing only in the last bit.
int distinct_concentrations(std::span<const Observation> data, std::int32_t type, bool positive_only) {
    std::set<double> seen;
    for (const Observation& o : data)
        if (o.carbon_type == type && (!positive_only || o.conc > 0.0)) seen.insert(o.conc);
    return static_cast<int>(seen.size());
}

void check_estimable(const Series& s) {
    if (s.n12 < 2)
        throw DataSetFailure(
            fmt::format("the 12C series has {} observation{}: at least 2 are needed", s.n12,
                        s.n12 == 1 ? "" : "s"));
    if (s.n13 < 3)
        throw DataSetFailure(fmt::format(
            "the 13C series has {} observation{}: at least 3 are needed, since the curve's two "
            "parameters would fit fewer exactly",
            s.n13, s.n13 == 1 ? "" : "s"));
    if (distinct_concentrations(s.data, carbon13, true) < 2)
        throw DataSetFailure(
            "the 13C series has fewer than 2 distinct positive concentrations: K cannot be estimated");
}

// Why model 3 cannot be fitted, or empty when it can.
std::string model3_obstacle(const Series& s) {
    // The total of model 3 is a line with intercept and slope: two points would be fitted exactly,
    // and a single concentration cannot fix a slope. Concentration 0 counts here, unlike in the
    // check for K.
    if (s.n12 < 3) return "the 12C series has fewer than 3 observations";
    if (distinct_concentrations(s.data, carbon12, false) < 2)
        return "the 12C series has all its observations at one concentration";
    return {};
}

// The better of the searches from several starts; their evaluations add up.
ModelSearch best_search(LinkedModel model, const Series& s, ProfileLikelihood& likelihood,
                        std::span<const SearchStart> starts) {
    const double low = std::log(s.min_conc) - log_k_search_margin;
    const double high = std::log(s.max_conc) + log_k_search_margin;
    ModelSearch best;
    int evaluations = 0;
    bool first = true;
    for (const SearchStart& start : starts) {
        const ModelSearch found = search_model(model, likelihood, start, low, high);
        evaluations += found.evaluations;
        // The first result is taken whatever its likelihood; a later one must be strictly better,
        // so ties keep the earlier start.
        if (first || found.log_lik > best.log_lik) best = found;
        first = false;
    }
    best.evaluations = evaluations;
    return best;
}

// Turns a search result into a reported fit. The profile is evaluated once more at the optimum,
// because the intercept, slope and sums of squares are read from the profile point and not from
// the search.
ModelFit model_fit(LinkedModel model, const Series& s, ProfileLikelihood& likelihood,
                   const ModelSearch& search) {
    const ProfilePoint p = likelihood.at(model, search.b, search.k);
    const double n = s.n12 + s.n13;
    const double v12 = p.s12 / p.n12;
    const double v13 = p.s13 / p.n13;
    ModelFit fit;
    fit.converged = search.converged;
    fit.evaluations = search.evaluations;
    fit.log_lik = p.log_lik;
    fit.n_params = parameter_count(model);
    const double k_params = fit.n_params;
    fit.aic = 2.0 * k_params - 2.0 * fit.log_lik;
    // The correction needs n > k + 1, or its denominator is zero or negative. With 5 parameters
    // and 8 observations it adds 2 * 5 * 6 / 2 = 30 to the AIC.
    fit.aicc = n > k_params + 1.0 ? fit.aic + 2.0 * k_params * (k_params + 1.0) / (n - k_params - 1.0)
                                  : nan;
    fit.bic = k_params * std::log(n) - 2.0 * fit.log_lik;
    switch (model) {
        case LinkedModel::one_variance:
            fit.parameters = {{"A", p.a}, {"B", search.b}, {"K", search.k},
                              {"sigma2", (p.s12 + p.s13) / n}};
            break;
        case LinkedModel::two_variances:
            fit.parameters = {{"A", p.a}, {"B", search.b}, {"K", search.k},
                              {"sigma2_12", v12}, {"sigma2_13", v13}};
            break;
        case LinkedModel::linear_total:
            fit.parameters = {{"a", p.a},         {"s", p.slope},          {"B", search.b},
                              {"K", search.k},    {"sigma2_12", v12},      {"sigma2_13", v13}};
            break;
    }
    return fit;
}

double parameter(const ModelFit& fit, const std::string& name) {
    for (const auto& [key, value] : fit.parameters)
        if (key == name) return value;
    return nan;
}

// 2 (l_larger - l_smaller); a negative of rounding size is 0.
double likelihood_ratio(double larger, double smaller) {
    const double t = 2.0 * (larger - smaller);
    // The tolerance grows with the likelihoods: for values near -100 it is about 2E-7, so -2E-8
    // becomes 0 while -0.01 is returned as it is and leads to a warning in analyse.
    const double rounding = 1.0E-9 * (1.0 + std::fabs(larger) + std::fabs(smaller));
    return t < 0.0 && t > -rounding ? 0.0 : t;
}

double mean_square(std::span<const Observation> data, std::int32_t type) {
    double sum = 0.0;
    int n = 0;
    for (const Observation& o : data)
        if (o.carbon_type == type) {
            sum += o.rate * o.rate;
            ++n;
        }
    // The series must not be empty; check_estimable has ensured that for both types.
    return sum / n;
}

// The limit is relative to the rates: a mean square of 100 puts it at 1E-22. The negated
// comparison also fails a not-a-number variance, and a series of zeros, where 0 > 0 is false.
void check_not_exact(const Series& s, double v12, double v13) {
    if (!(v12 > exact_fit_ratio * mean_square(s.data, carbon12)))
        throw DataSetFailure(
            "the 12C series is fitted exactly: a zero residual variance makes the likelihood unbounded");
    if (!(v13 > exact_fit_ratio * mean_square(s.data, carbon13)))
        throw DataSetFailure(
            "the 13C series is fitted exactly: a zero residual variance makes the likelihood unbounded");
}

// Fills `out` step by step and may throw partway, so the caller must discard a half-filled result.
// The estimability check has to come first, as the searches take logarithms of the concentration
// range.
void analyse(const Series& s, const FitOptions& options, DataSetFit& out) {
    check_estimable(s);
    ProfileLikelihood likelihood(s.data);
    const std::string no_model3 = model3_obstacle(s);

    if (options.start) {
        out.start = FitStart{options.start->b, options.start->k, "user"};
        // Written as a negation so that a not-a-number K is refused too.
        if (!(options.start->k > 0.0))
            throw DataSetFailure("the starting value of K must be positive");
    } else {
        const std::optional<GridStart> grid = grid_start(s.data, likelihood);
        if (!grid) throw DataSetFailure("no starting value of K on the grid gives a finite likelihood");
        out.start = FitStart{grid->b, grid->k, "grid"};
    }
    // The scale of B given to each search must be positive or finite in size; a start of 0 gives
    // none, so the largest absolute 13C rate stands in, or 1 when those rates are all 0.
    double b_scale = out.start->b;
    if (!(std::fabs(b_scale) > 0.0) || !std::isfinite(b_scale)) {
        b_scale = 0.0;
        for (const Observation& o : s.data)
            if (o.carbon_type == carbon13) b_scale = std::max(b_scale, std::fabs(o.rate));
        if (!(b_scale > 0.0)) b_scale = 1.0;
    }
    const SearchStart start{out.start->b, out.start->k, b_scale};
    auto from = [&](const ModelSearch& m) { return SearchStart{m.b, m.k, b_scale}; };

    const ModelSearch m1 = best_search(LinkedModel::one_variance, s, likelihood, std::array{start});
    // Starting also from model 1's optimum helps the larger model reach at least the smaller one's
    // likelihood, which the ratio test below relies on.
    const ModelSearch m2 = best_search(LinkedModel::two_variances, s, likelihood, std::array{start, from(m1)});
    const ProfilePoint p2 = likelihood.at(LinkedModel::two_variances, m2.b, m2.k);
    const double v12 = p2.s12 / p2.n12;
    const double v13 = p2.s13 / p2.n13;
    // Must precede the reporting of any fit, since these variances enter the likelihood and the
    // standard errors.
    check_not_exact(s, v12, v13);

    out.model1 = model_fit(LinkedModel::one_variance, s, likelihood, m1);
    out.model2 = model_fit(LinkedModel::two_variances, s, likelihood, m2);
    out.variance12 = v12;
    out.variance13 = v13;
    out.intercept = nan;
    out.slope = nan;
    if (no_model3.empty()) {
        const ModelSearch m3 = best_search(LinkedModel::linear_total, s, likelihood, std::array{start, from(m2)});
        out.model3 = model_fit(LinkedModel::linear_total, s, likelihood, m3);
        const ProfilePoint p3 = likelihood.at(LinkedModel::linear_total, m3.b, m3.k);
        out.intercept = p3.a;
        out.slope = p3.slope;
    } else {
        out.warnings.push_back("model 3 and the constant-total test are left out: " + no_model3);
    }
    // An optimum at an edge of the model is not a stationary point; the
    // warning about the edge below says what that means.
    auto at_edge = [&](const std::optional<ModelFit>& m) {
        // Dereferences without a check: the loop below tests has_value() first.
        const double log_k = std::log(parameter(*m, "K"));
        return log_k < std::log(s.min_conc) - log_k_edge_margin ||
               log_k > std::log(s.max_conc) + log_k_edge_margin;
    };
    const std::pair<const std::optional<ModelFit>*, const char*> fitted[] = {
        {&out.model1, "model 1"}, {&out.model2, "model 2"}, {&out.model3, "model 3"}};
    for (const auto& [model, label] : fitted)
        if (model->has_value() && !(*model)->converged && !at_edge(*model))
            out.warnings.push_back(std::string("the fit of ") + label + " did not converge");

    // Model 2's estimates.
    AbandoningFaultReporter faults;
    const double a = p2.a;
    const Model2Errors errors = model2_errors(s.data, a, m2.b, m2.k, v12, v13, faults);
    // Copies, so that entries can be blanked below while `errors` stays intact. The order is A, B,
    // K, P, with P = 100B/A.
    std::array<double, 4> se = errors.std_error;
    std::array<double, 4> se_observed = errors.std_error_observed;
    const double log_k = std::log(m2.k);
    if (log_k < std::log(s.min_conc) - log_k_edge_margin) {
        out.warnings.push_back(fmt::format(
            "K runs to 0 (the optimum lies far below the smallest concentration): K cannot be "
            "estimated; the plateau B = {:.6g} can",
            m2.b));
        // With K far below every positive concentration the curve is flat at B there, so only the
        // error of K is withdrawn.
        se[2] = se_observed[2] = nan;
    } else if (log_k > std::log(s.max_conc) + log_k_edge_margin) {
        out.warnings.push_back(fmt::format(
            "K runs to infinity (the optimum lies far above the largest concentration): B, K and "
            "100B/A cannot be estimated; the initial slope B/K = {:.6g} can",
            m2.b / m2.k));
        // Far below K the curve is nearly (B/K) times the concentration: at concentration 1, B = K
        // = 1E6 and B = K = 2E6 both give about 1. Only the ratio is determined, so B, K and P
        // lose their errors and A keeps its own.
        se[1] = se[2] = se[3] = nan;
        se_observed[1] = se_observed[2] = se_observed[3] = nan;
    }
    if (!errors.held_valid)
        out.warnings.push_back(
            "the information matrix is singular or not positive definite: no standard errors");
    const std::array<double, 4> values{a, m2.b, m2.k, 100.0 * m2.b / a};
    const std::array<const char*, 4> terms{"A", "B", "K", "P"};
    for (std::size_t i = 0; i < 4; ++i)
        out.estimates.push_back(Estimate{terms[i], values[i], se[i], se_observed[i]});
    out.has_covariance = errors.held_valid;
    out.covariance = errors.covariance;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            out.correlation[i * 3 + j] =
                errors.covariance[i * 3 + j] /
                std::sqrt(errors.covariance[i * 3 + i] * errors.covariance[j * 3 + j]);

    // The two tests, each with its count terms.
    const double t1 = likelihood_ratio(out.model2->log_lik, out.model1->log_lik);
    // One degree of freedom, for the one extra variance. A statistic of 3.84 gives P of about
    // 0.05.
    out.tests.push_back(TestResult{"equal_variances", t1, 1, chi_square_upper_tail(t1, 1.0)});
    if (out.model3) {
        const double t2 = likelihood_ratio(out.model3->log_lik, out.model2->log_lik);
        out.tests.push_back(TestResult{"constant_total", t2, 1, chi_square_upper_tail(t2, 1.0)});
    }
    // Rounding-sized negatives are already 0 here, so a negative statistic means a search ended
    // short of the smaller model's likelihood. Its P-value is 1.
    for (const TestResult& t : out.tests)
        if (t.statistic < 0.0)
            out.warnings.push_back("the " + t.name +
                                   " statistic is negative: the larger model's fit fell short");

    // Residuals of model 2, in input order, and their diagnostics per series.
    for (const Observation& o : s.data) {
        const double f = michaelis_menten(m2.b, m2.k, o.conc);
        // The 12C series is the constant total less the 13C curve: with A = 10 and a curve value
        // of 4, 12C is fitted by 6 and 13C by 4.
        const double fitted = o.carbon_type == carbon12 ? a - f : f;
        out.residuals.push_back(Residual{o.conc, o.rate, o.carbon_type, fitted, o.rate - fitted});
    }
    out.diagnostics = residual_diagnostics(out.residuals);
}

}  // namespace

// Runs the whole analysis and reports DataSetFailure and exhausted memory in the result's error
// text; other exceptions pass to the caller.
DataSetFit analyse_data_set(std::string name, std::span<const Observation> observations,
                            const FitOptions& options) {
    DataSetFit out;
    out.name = std::move(name);
    try {
        const Series s = split_series(observations);
        // Stored before analyse runs, so that a failure there still reports the counts. A
        // non-finite value throws inside split_series, and the counts then keep their initial
        // values.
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
