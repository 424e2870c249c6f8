#pragma once
// Everything the analysis of one data set found: the one result that every
// output of tarnek-fit is written from. A value that does not exist (a model
// left out, a standard error that cannot be formed) is a not-a-number.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnek {

// Where the search of the models started.
struct FitStart {
    double b = 0.0;
    double k = 0.0;
    std::string method;  // "grid" (found by the analysis) or "user" (--start)
};

// One model's maximum-likelihood fit.
struct ModelFit {
    bool converged = false;  // the search ended and the polished point is stationary
    int evaluations = 0;     // of the likelihood, over every start tried
    double log_lik = 0.0;    // with all its terms
    double aic = 0.0;
    double aicc = 0.0;  // not-a-number when n <= n_params + 1
    double bic = 0.0;
    int n_params = 0;  // the variances included
    // In the model's order: model 1 A, B, K, sigma2; model 2 A, B, K,
    // sigma2_12, sigma2_13; model 3 a, s, B, K, sigma2_12, sigma2_13.
    std::vector<std::pair<std::string, double>> parameters;
};

// One of model 2's estimates: A, B, K or P = 100B/A.
struct Estimate {
    std::string term;
    double estimate = 0.0;
    double std_error = 0.0;           // information with the variances held fixed
    double std_error_observed = 0.0;  // full observed information, variances free
    // The profile-likelihood interval at the level; a bound the profile never
    // reaches is open and not-a-number.
    double conf_low = 0.0;
    double conf_high = 0.0;
    bool conf_low_open = false;
    bool conf_high_open = false;
    std::string conf_method;  // "profile", or empty when not computed
    double wald_low = 0.0;    // estimate -/+ z std_error
    double wald_high = 0.0;
    double boot_low = 0.0;  // bootstrap percentile interval (not-a-number without it)
    double boot_high = 0.0;
};

struct TestResult {
    std::string name;  // "equal_variances" or "constant_total"
    double statistic = 0.0;
    int df = 1;
    double p_value = 0.0;
    // The parametric bootstrap's P-value, its Monte Carlo standard error, the
    // replicates that were refitted and those whose refit failed.
    double p_value_bootstrap = 0.0;
    double p_value_bootstrap_se = 0.0;
    int bootstrap_replicates = 0;
    int bootstrap_failed = 0;
};

struct Diagnostic {
    std::string series;  // "12C" or "13C"
    std::string test;    // "runs" or "shapiro_wilk"
    double statistic = 0.0;
    double p_value = 0.0;
};

// One observation of the two series with model 2's fitted rate.
struct Residual {
    double conc = 0.0;
    double rate = 0.0;
    int type = 0;
    double fitted = 0.0;
    double residual = 0.0;
};

// The profile of one of model 2's parameters: 2 (l_hat - l_p(theta)) at
// values of theta across its interval and beyond, in increasing theta.
struct ProfileCurve {
    std::string term;  // "A", "B", "K" or "P"
    std::vector<std::pair<double, double>> points;
    double cutoff = 0.0;  // q: the interval is where the curve lies below it
};

struct DataSetFit {
    std::string name;
    int n12 = 0;
    int n13 = 0;
    int n_other = 0;  // observations of any other carbon type, ignored

    std::optional<FitStart> start;
    std::optional<ModelFit> model1;
    std::optional<ModelFit> model2;
    std::optional<ModelFit> model3;  // left out when the 12C series cannot carry it

    std::vector<Estimate> estimates;         // A, B, K, P when model 2 was fitted
    std::array<double, 9> covariance{};      // of (A, B, K), row-major, with std_error
    std::array<double, 9> correlation{};
    bool has_covariance = false;
    double variance12 = 0.0;  // model 2's residual variances
    double variance13 = 0.0;
    double intercept = 0.0;  // model 3's a and s (not-a-number without model 3)
    double slope = 0.0;

    std::vector<TestResult> tests;
    std::vector<Diagnostic> diagnostics;
    std::vector<Residual> residuals;  // in the order of the input
    std::vector<ProfileCurve> profiles;  // when asked for, with the intervals
    std::vector<std::string> warnings;
    std::string error;  // empty, or why the data set failed

    bool failed() const { return !error.empty(); }
    // The estimate of a term, or the test of a name; null when there is none.
    const Estimate* estimate(std::string_view term) const {
        for (const Estimate& e : estimates)
            if (e.term == term) return &e;
        return nullptr;
    }
    const TestResult* test(std::string_view test_name) const {
        for (const TestResult& t : tests)
            if (t.name == test_name) return &t;
        return nullptr;
    }
};

}  // namespace tarnek
