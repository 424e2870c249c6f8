#pragma once
// Everything the analysis of one data set found: the one result that every
// output of tarnek-fit is written from.
//
// What exists, and when:
// - A failed data set (`error` set) holds its name, the counts it got to
//   and the error: nothing else.
// - Otherwise the start, models 1 and 2, model 2's estimates, the
//   equal-variances test, the diagnostics and the residuals all exist.
// - Model 3, and with it its line and the constant-total test, exist only
//   when the 12C series can carry it (a warning says why not).
// - Within model 2's estimates, the covariance and correlation of (A, B, K)
//   exist only when the information matrix could be inverted; each term's
//   Wald interval only with its standard error; its profile interval only
//   when asked for and valid; its bootstrap interval only with the bootstrap
//   and a refit that succeeded; its calibrated interval only with the
//   bootstrap and the profile intervals. A profile bound that the profile
//   never reaches is open, and absent.
// - A model whose supremum lies at a limit of K has `k_limit`: its K is
//   not-a-number, and at K -> infinity its B too, with `initial_slope` B/K
//   in their place. When model 2's does, K's estimate (and at K -> infinity
//   B's and P's) is not-a-number with its `limit` and no standard error;
//   the other terms are the limit model's, with its standard errors. K's
//   profile interval reaches the limit on that side (the bound there is
//   absent); B and P at K -> infinity have none. Only at K -> infinity does
//   the initial slope B/K have an estimate of its own.
// - A bootstrap interval's end is infinite where the replicates whose own
//   supremum lies at a limit of K reach it: such a replicate counts as
//   K = 0 with an infinite B/K, or as an infinite K, B and P (with the sign
//   of its B/K). B/K has a bootstrap interval where it is estimated.
// - A test's bootstrap exists only when asked for; its P-value only when a
//   refit succeeded.
// - The profile curves exist only when asked for, with the profile
//   intervals.
// A number that exists may still be not-a-number: a standard error that
// cannot be formed (at an edge of the model, or from a singular matrix), an
// estimate at a limit of K, or the AICc of too few observations.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tarnek_fit/results/intervals.hpp"
#include "tarnek_fit/results/k_limit.hpp"
#include "tarnek_fit/results/model_parameters.hpp"
#include "tarnek_fit/results/not_a_number.hpp"
#include "tarnek_fit/results/term.hpp"
#include "tarnek_fit/results/vocabulary.hpp"

namespace tarnek {

// Where the search of the models started.
struct FitStart {
    double b = not_a_number;
    double k = not_a_number;
    StartMethod method = StartMethod::grid;
};

// What every model's maximum-likelihood fit reports of itself.
struct FitStatistics {
    bool converged = false;         // the search ended and the polished point is stationary
    int evaluations = 0;            // of the likelihood, over every start tried
    double log_lik = not_a_number;  // with all its terms
    double aic = not_a_number;
    double aicc = not_a_number;  // not-a-number when n <= n_params + 1
    double bic = not_a_number;
    int n_params = 0;  // the variances included
};

template <class Parameters>
struct ModelFit : FitStatistics {
    Parameters parameters{};
    // The supremum at a limit of K, a model of its own: K is not-a-number,
    // and at K -> infinity B too, the curve the line of slope `initial_slope`.
    std::optional<KLimit> k_limit = std::nullopt;
    double initial_slope = not_a_number;  // B / K, at K -> infinity only
};

using Model1Fit = ModelFit<Model1Parameters>;
using Model2Fit = ModelFit<Model2Parameters>;
using Model3Fit = ModelFit<Model3Parameters>;

// One of model 2's estimates, of one term.
struct Estimate {
    double estimate = not_a_number;
    // Where the estimate lies at a limit of K (K itself, and at K -> infinity
    // B and P, which run out with it): the estimate is then not-a-number.
    std::optional<KLimit> limit = std::nullopt;
    double std_error = not_a_number;                              // information with the variances held fixed
    double std_error_observed = not_a_number;                     // full observed information, variances free
    std::optional<ConfidenceInterval> wald = std::nullopt;        // estimate -/+ z std_error, a finite std_error
    std::optional<ProfileInterval> profile = std::nullopt;        // at the level, when computed
    std::optional<ConfidenceInterval> bootstrap = std::nullopt;   // percentile interval of the refits
    std::optional<CalibratedInterval> calibrated = std::nullopt;  // profile at the bootstrap's cut-off
    // The profile's suprema as the term runs out below and above (for K, to
    // 0 and to infinity), found with the profile interval: a comparison of
    // data sets that shares the term needs them again.
    std::optional<std::array<double, 2>> far_log_liks = std::nullopt;
};

// Row-major, rows and columns in the order A, B, K.
using AbkMatrix = std::array<double, 9>;

struct Model2Estimates {
    PerTerm<Estimate> terms{};
    // Of (A, B, K), from the information with the variances held (as
    // std_error); none when that matrix is singular or not positive definite.
    // At a limit of K the limit model's, with not-a-number in the rows and
    // columns of the terms at the limit.
    std::optional<AbkMatrix> covariance = std::nullopt;
    std::optional<AbkMatrix> correlation = std::nullopt;  // with the covariance
    // The initial slope B/K of the line beta c that the labelled series'
    // curve becomes as K -> infinity: there only.
    std::optional<Estimate> initial_slope = std::nullopt;
    // Of (A, B/K), row-major, from the same information as `covariance`: at
    // K -> infinity only, where that one has no B, and when it exists.
    std::optional<std::array<double, 4>> slope_covariance = std::nullopt;
};

// A P-value estimated from replicates, and its Monte Carlo standard error.
struct MonteCarloP {
    double estimate = not_a_number;
    double std_error = not_a_number;
};

// A statistic divided by the mean of its replicates over its degrees of
// freedom, T df / mean(T*), referred to the chi-square distribution.
struct BartlettCorrected {
    double statistic = not_a_number;
    double p_value = not_a_number;
};

// The parametric bootstrap of a test: the replicates drawn, those whose refit
// failed and were left out, and P = (1 + #{T* >= T}) / (R + 1) over the rest
// (none when every refit failed); the Bartlett-corrected statistic when the
// replicates' mean is positive.
struct BootstrapRefits {
    int replicates = 0;
    int failed = 0;
    std::optional<MonteCarloP> p_value = std::nullopt;
    std::optional<BartlettCorrected> bartlett = std::nullopt;
};

struct TestResult {
    ModelTest test = ModelTest::equal_variances;
    double statistic = not_a_number;
    int df = 1;
    double p_value = not_a_number;
    std::optional<BootstrapRefits> bootstrap = std::nullopt;
};

struct Diagnostic {
    Series series = Series::c12;
    DiagnosticTest test = DiagnosticTest::runs;
    double statistic = not_a_number;
    double p_value = not_a_number;
};

// One observation of the two series with model 2's fitted rate.
struct Residual {
    double conc = not_a_number;
    double rate = not_a_number;
    int type = 0;  // the carbon type, 12 or 13
    double fitted = not_a_number;
    double residual = not_a_number;
};

// The profile of one of model 2's terms: 2 (l_hat - l_p(theta)) at values of
// theta across its interval and beyond, in increasing theta.
struct ProfileCurve {
    Term term = Term::A;
    std::vector<std::pair<double, double>> points;
    double cutoff = not_a_number;  // q: the interval is where the curve lies below it
};

struct DataSetFit {
    std::string name;
    // The units of the concentration and the rate as the input gave them (a
    // CSV header's "conc (mM)"); empty when it gave none.
    std::string conc_unit;
    std::string rate_unit;
    int n12 = 0;
    int n13 = 0;
    int n_other = 0;  // observations of any other carbon type, ignored

    std::optional<FitStart> start = std::nullopt;
    std::optional<Model1Fit> model1 = std::nullopt;
    std::optional<Model2Fit> model2 = std::nullopt;           // its parameters hold the residual variances
    std::optional<Model3Fit> model3 = std::nullopt;           // its parameters hold the line a + s c
    std::optional<Model2Estimates> estimates = std::nullopt;  // with model 2

    std::vector<TestResult> tests;        // in the order of ModelTest
    std::vector<Diagnostic> diagnostics;  // the 12C series' runs, Shapiro-Wilk, then the 13C's
    std::vector<Residual> residuals;      // in the order of the input
    std::vector<ProfileCurve> profiles;   // in the order of all_terms
    std::vector<std::string> warnings;
    std::optional<std::string> error = std::nullopt;  // why the data set failed

    bool failed() const { return error.has_value(); }
    // The result of a test; null when it was left out.
    const TestResult* test(ModelTest which) const {
        for (const TestResult& t : tests)
            if (t.test == which) return &t;
        return nullptr;
    }
};

}  // namespace tarnek
