// Model 2 at a limit of K: K has no estimate, only its limit; the rest are
// the limit model's, checked against a fit of that model written out here
// (alternating weighted least squares and variances, no cubic), and its
// standard errors against finite differences of its log-likelihood.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/results/fitted_curve.hpp"

namespace tarnek::testing {
namespace {

constexpr double wobble[] = {0.3, -0.5, 0.8, -0.2, 0.6, -0.9, 0.1, -0.4, 0.7, -0.6, 0.2, -0.1, 0.5, -0.8, 0.4, -0.3};

// The 13C series flat at every positive concentration (0 at c = 0), the 12C
// series the total less it: the likelihood is highest as K -> 0.
std::vector<Observation> plateau_set() {
    constexpr double conc[] = {0.0, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0};
    std::vector<Observation> data;
    for (int rep = 0; rep < 2; ++rep)
        for (std::size_t i = 0; i < 8; ++i) {
            const double f = conc[i] > 0.0 ? 0.15 : 0.0;
            data.push_back({conc[i], 1.0 - f + 0.004 * wobble[(i + 8 * rep) % 16], carbon12});
            data.push_back({conc[i], f + 0.002 * wobble[(3 * i + 5 + 8 * rep) % 16], carbon13});
        }
    return data;
}

// Rates proportional to concentration over a narrow range of small ones,
// bending slightly upwards, which no curve c / (K + c) can: the likelihood is
// highest as K -> infinity.
std::vector<Observation> line_set() {
    std::vector<Observation> data;
    for (int rep = 0; rep < 2; ++rep)
        for (std::size_t i = 0; i < 8; ++i) {
            const double c = 0.01 + 0.003 * static_cast<double>(i);
            const double f = 0.2 * c + 3.0 * c * c;
            data.push_back({c, 1.0 - f + 0.0004 * wobble[(i + 8 * rep) % 16], carbon12});
            data.push_back({c, f + 0.0002 * wobble[(3 * i + 5 + 8 * rep) % 16], carbon13});
        }
    return data;
}

// The limit model: 12C rate A - b u(c), 13C rate b u(c), a variance for
// each series.
double shape(KLimit limit, double c) {
    if (limit == KLimit::zero) return c > 0.0 ? 1.0 : 0.0;
    return c;
}

struct LimitFit {
    double a = 0.0, b = 0.0, v12 = 0.0, v13 = 0.0;
    double log_lik = 0.0;
};

struct Sums {
    double s12 = 0.0, s13 = 0.0;
    int n12 = 0, n13 = 0;
};

Sums sums_at(const std::vector<Observation>& data, KLimit limit, double a, double b) {
    Sums s;
    for (const Observation& o : data) {
        const double u = shape(limit, o.conc);
        if (o.carbon_type == carbon12) {
            s.s12 += (o.rate - a + b * u) * (o.rate - a + b * u);
            ++s.n12;
        } else {
            s.s13 += (o.rate - b * u) * (o.rate - b * u);
            ++s.n13;
        }
    }
    return s;
}

// With the variances held, or profiled out (v = S / N).
double log_lik_held(const std::vector<Observation>& data, KLimit limit, double a, double b, double v12, double v13) {
    const Sums s = sums_at(data, limit, a, b);
    return -0.5 * (s.n12 * std::log(2.0 * M_PI * v12) + s.s12 / v12) -
           0.5 * (s.n13 * std::log(2.0 * M_PI * v13) + s.s13 / v13);
}

double log_lik_profiled(const std::vector<Observation>& data, KLimit limit, double a, double b) {
    const Sums s = sums_at(data, limit, a, b);
    return -0.5 * s.n12 * (std::log(2.0 * M_PI * s.s12 / s.n12) + 1.0) -
           0.5 * s.n13 * (std::log(2.0 * M_PI * s.s13 / s.n13) + 1.0);
}

// Weighted least squares in (A, b) for the variances, then the variances for
// (A, b), until nothing moves: each step raises the likelihood.
LimitFit fit_limit_model(const std::vector<Observation>& data, KLimit limit) {
    LimitFit fit{0.0, 0.0, 1.0, 1.0, 0.0};
    for (int step = 0; step < 500; ++step) {
        double m00 = 0.0, m01 = 0.0, m11 = 0.0, r0 = 0.0, r1 = 0.0;
        for (const Observation& o : data) {
            const double u = shape(limit, o.conc);
            const bool is12 = o.carbon_type == carbon12;
            const double w = 1.0 / (is12 ? fit.v12 : fit.v13);
            const double g0 = is12 ? 1.0 : 0.0, g1 = is12 ? -u : u;
            m00 += w * g0 * g0;
            m01 += w * g0 * g1;
            m11 += w * g1 * g1;
            r0 += w * g0 * o.rate;
            r1 += w * g1 * o.rate;
        }
        const double det = m00 * m11 - m01 * m01;
        fit.a = (m11 * r0 - m01 * r1) / det;
        fit.b = (m00 * r1 - m01 * r0) / det;
        const Sums s = sums_at(data, limit, fit.a, fit.b);
        fit.v12 = s.s12 / s.n12;
        fit.v13 = s.s13 / s.n13;
    }
    fit.log_lik = log_lik_profiled(data, limit, fit.a, fit.b);
    return fit;
}

// The inverse of minus the Hessian of `f` in (A, b) at (a, b), by central
// differences with steps a small share of the standard errors `sa`, `sb`:
// the covariance, row-major.
template <class F>
std::array<double, 4> inverse_curvature(F f, double a, double b, double sa, double sb) {
    const double ha = 1.0E-3 * sa, hb = 1.0E-3 * sb;
    const double faa = (f(a + ha, b) - 2.0 * f(a, b) + f(a - ha, b)) / (ha * ha);
    const double fbb = (f(a, b + hb) - 2.0 * f(a, b) + f(a, b - hb)) / (hb * hb);
    const double fab =
        (f(a + ha, b + hb) - f(a + ha, b - hb) - f(a - ha, b + hb) + f(a - ha, b - hb)) / (4.0 * ha * hb);
    const double det = faa * fbb - fab * fab;
    return {-fbb / det, fab / det, fab / det, -faa / det};
}

struct LimitCase {
    const char* what;
    KLimit limit;
    std::vector<Observation> data;
    const char* warning;
};

std::vector<LimitCase> limit_cases() {
    return {{"K -> 0", KLimit::zero, plateau_set(),
             "K runs to 0: the likelihood is highest as K \u2192 0 (below every positive concentration); K cannot be "
             "estimated, the plateau B can"},
            {"K -> infinity", KLimit::infinity, line_set(),
             "K runs to infinity: the likelihood is highest as K \u2192 \u221e (above every concentration); B, K and "
             "100B/A cannot be estimated, the initial slope B/K can"}};
}

// The profile of model 2 with B / K held at `slope`, by a fine scan of ln K
// (with B = slope K and A the 12C series' mean of rate + f) and the line
// slope c that K -> infinity gives, residuals formed one by one.
double slope_profile_by_scan(const std::vector<Observation>& data, double slope) {
    const auto log_lik_of = [&](auto curve) {
        double sum12 = 0.0, n12 = 0.0;
        for (const Observation& o : data)
            if (o.carbon_type == carbon12) sum12 += o.rate + curve(o.conc), n12 += 1.0;
        const double a = sum12 / n12;
        double q12 = 0.0, q13 = 0.0, n13 = 0.0;
        for (const Observation& o : data) {
            const double r = o.carbon_type == carbon12 ? o.rate - (a - curve(o.conc)) : o.rate - curve(o.conc);
            (o.carbon_type == carbon12 ? q12 : q13) += r * r;
            if (o.carbon_type == carbon13) n13 += 1.0;
        }
        const double two_pi = 2.0 * 3.14159265358979323846;
        return -0.5 * n12 * (std::log(two_pi * q12 / n12) + 1.0) - 0.5 * n13 * (std::log(two_pi * q13 / n13) + 1.0);
    };
    double best = log_lik_of([&](double c) { return slope * c; });
    for (double log_k = -25.0; log_k <= 25.0; log_k += 1.0E-3) {
        const double k = std::exp(log_k);
        best = std::max(best, log_lik_of([&](double c) { return slope * k * c / (k + c); }));
    }
    return best;
}

bool has_warning(const DataSetFit& fit, const std::string& warning) {
    for (const std::string& w : fit.warnings)
        if (w == warning) return true;
    return false;
}

TEST(LimitEstimates, KHasNoEstimateOnlyItsLimit) {
    for (const LimitCase& c : limit_cases()) {
        SCOPED_TRACE(c.what);
        const DataSetFit fit = analyse_data_set("limit", c.data, {});
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        EXPECT_TRUE(has_warning(fit, c.warning));
        ASSERT_EQ(c.limit, fit.model2->k_limit);
        EXPECT_TRUE(std::isnan(fit.model2->parameters.k));
        const bool infinity = c.limit == KLimit::infinity;
        EXPECT_EQ(infinity, std::isnan(fit.model2->parameters.b));
        EXPECT_EQ(infinity, std::isfinite(fit.model2->initial_slope));
        const Model2Estimates& e = *fit.estimates;
        const Estimate& k = e.terms[Term::K];
        EXPECT_EQ(c.limit, k.limit);
        EXPECT_TRUE(std::isnan(k.estimate) && std::isnan(k.std_error) && std::isnan(k.std_error_observed));
        EXPECT_FALSE(k.wald);
        // K's profile interval reaches the limit on its side, with no warning
        // that it is open there.
        ASSERT_TRUE(k.profile);
        const bool zero = c.limit == KLimit::zero;
        EXPECT_FALSE(zero ? k.profile->low : k.profile->high);
        const std::optional<double> other = zero ? k.profile->high : k.profile->low;
        ASSERT_TRUE(other);
        EXPECT_TRUE(zero ? *other < 0.01 : *other > 0.031) << *other;  // beyond the concentrations
        for (const std::string& w : fit.warnings) EXPECT_EQ(std::string::npos, w.find("profile interval of K")) << w;
        for (const Term term : {Term::B, Term::P}) {
            SCOPED_TRACE(name(term));
            const Estimate& t = e.terms[term];
            EXPECT_EQ(infinity ? std::optional(c.limit) : std::nullopt, t.limit);
            EXPECT_EQ(infinity, std::isnan(t.estimate));
            EXPECT_EQ(infinity, std::isnan(t.std_error));
            EXPECT_EQ(!infinity, t.wald.has_value());
        }
        EXPECT_FALSE(e.terms[Term::A].limit);
        EXPECT_TRUE(e.terms[Term::A].wald);
        EXPECT_EQ(infinity, e.initial_slope.has_value());
        // The limit model's own terms have profile intervals; B and P at
        // K -> infinity have none, the initial slope stands for them.
        EXPECT_TRUE(e.terms[Term::A].profile);
        for (const Term term : {Term::B, Term::P}) EXPECT_EQ(!infinity, e.terms[term].profile.has_value());
        if (infinity) {
            const Estimate& slope = *e.initial_slope;
            ASSERT_TRUE(slope.profile);
            ASSERT_TRUE(slope.profile->low && slope.profile->high);
            EXPECT_LT(*slope.profile->low, slope.estimate);
            EXPECT_GT(*slope.profile->high, slope.estimate);
            for (const double bound : {*slope.profile->low, *slope.profile->high})
                EXPECT_NEAR(2.0 * (fit.model2->log_lik - slope_profile_by_scan(c.data, bound)), 3.841458820694124,
                            1.0E-4)
                    << bound;
        }
        EXPECT_TRUE(fit.model2->converged);
    }
}

// A, B (or B/K) and the likelihood are the limit model's, found here without
// the analysis's cubic.
TEST(LimitEstimates, AreTheLimitModelsFit) {
    for (const LimitCase& c : limit_cases()) {
        SCOPED_TRACE(c.what);
        const DataSetFit fit = analyse_data_set("limit", c.data, {});
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        ASSERT_EQ(c.limit, fit.model2->k_limit);
        const LimitFit expected = fit_limit_model(c.data, c.limit);
        const Model2Estimates& e = *fit.estimates;
        const double b = c.limit == KLimit::zero ? e.terms[Term::B].estimate : e.initial_slope->estimate;
        EXPECT_NEAR(e.terms[Term::A].estimate, expected.a, 1.0E-12 * std::fabs(expected.a));
        EXPECT_NEAR(b, expected.b, 1.0E-9 * std::fabs(expected.b));
        EXPECT_NEAR(fit.model2->log_lik, expected.log_lik, 1.0E-10 * std::fabs(expected.log_lik));
        EXPECT_NEAR(fit.model2->parameters.sigma2_12, expected.v12, 1.0E-8 * expected.v12);
        EXPECT_NEAR(fit.model2->parameters.sigma2_13, expected.v13, 1.0E-8 * expected.v13);
        if (c.limit == KLimit::zero) {
            EXPECT_EQ(100.0 * b / e.terms[Term::A].estimate, e.terms[Term::P].estimate);
        }
    }
}

// Standard errors with the variances held: the curvature of the likelihood
// at the held variances; with them free: that of the likelihood with the
// variances profiled out. P's by the delta method from the first.
TEST(LimitEstimates, StandardErrorsAreTheLimitModelsCurvature) {
    for (const LimitCase& c : limit_cases()) {
        SCOPED_TRACE(c.what);
        const DataSetFit fit = analyse_data_set("limit", c.data, {});
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        ASSERT_EQ(c.limit, fit.model2->k_limit);
        const Model2Estimates& e = *fit.estimates;
        const bool zero = c.limit == KLimit::zero;
        const double a = e.terms[Term::A].estimate;
        const double b = zero ? e.terms[Term::B].estimate : e.initial_slope->estimate;
        const double v12 = fit.model2->parameters.sigma2_12, v13 = fit.model2->parameters.sigma2_13;
        const Estimate& b_row = zero ? e.terms[Term::B] : *e.initial_slope;
        const double sa = e.terms[Term::A].std_error, sb = b_row.std_error;
        const std::array<double, 4> held = inverse_curvature(
            [&](double x, double y) { return log_lik_held(c.data, c.limit, x, y, v12, v13); }, a, b, sa, sb);
        const std::array<double, 4> free = inverse_curvature(
            [&](double x, double y) { return log_lik_profiled(c.data, c.limit, x, y); }, a, b, sa, sb);
        EXPECT_NEAR(e.terms[Term::A].std_error / std::sqrt(held[0]), 1.0, 1.0E-5);
        EXPECT_NEAR(b_row.std_error / std::sqrt(held[3]), 1.0, 1.0E-5);
        EXPECT_NEAR(e.terms[Term::A].std_error_observed / std::sqrt(free[0]), 1.0, 1.0E-5);
        EXPECT_NEAR(b_row.std_error_observed / std::sqrt(free[3]), 1.0, 1.0E-5);
        // The series' residuals share the slope's information unevenly: the
        // two kinds of standard error differ.
        EXPECT_GT(std::fabs(b_row.std_error_observed / b_row.std_error - 1.0), 1.0E-4);
        ASSERT_TRUE(e.covariance);
        EXPECT_NEAR((*e.covariance)[0] / held[0], 1.0, 1.0E-5);
        for (const std::size_t k_entry : {2u, 5u, 6u, 7u, 8u}) EXPECT_TRUE(std::isnan((*e.covariance)[k_entry]));
        if (zero) {
            EXPECT_NEAR((*e.covariance)[1] / held[1], 1.0, 1.0E-4);
            EXPECT_NEAR((*e.covariance)[4] / held[3], 1.0, 1.0E-5);
            const double dp_da = -100.0 * b / (a * a), dp_db = 100.0 / a;
            const double var_p = dp_da * dp_da * held[0] + 2.0 * dp_da * dp_db * held[1] + dp_db * dp_db * held[3];
            EXPECT_NEAR(e.terms[Term::P].std_error / std::sqrt(var_p), 1.0, 1.0E-5);
        } else {
            const double z = 1.959963984540054;
            EXPECT_NEAR(b_row.wald->low, b - z * b_row.std_error, 1.0E-15);
            EXPECT_NEAR(b_row.wald->high, b + z * b_row.std_error, 1.0E-15);
            for (const std::size_t b_entry : {1u, 3u, 4u}) EXPECT_TRUE(std::isnan((*e.covariance)[b_entry]));
        }
    }
}

// The residuals are the limit curve's exactly: the plateau (0 at c = 0) or
// the line, with the reported A and B or B/K.
TEST(LimitEstimates, ResidualsAreTheLimitCurves) {
    for (const LimitCase& c : limit_cases()) {
        SCOPED_TRACE(c.what);
        const DataSetFit fit = analyse_data_set("limit", c.data, {});
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        ASSERT_EQ(c.limit, fit.model2->k_limit);
        const double a = fit.estimates->terms[Term::A].estimate;
        const bool zero = c.limit == KLimit::zero;
        const double b = zero ? fit.estimates->terms[Term::B].estimate : fit.estimates->initial_slope->estimate;
        ASSERT_EQ(c.data.size(), fit.residuals.size());
        for (std::size_t i = 0; i < c.data.size(); ++i) {
            const Observation& o = c.data[i];
            const double f = zero ? (o.conc > 0.0 ? b : 0.0) : b * o.conc;
            const double fitted = o.carbon_type == carbon12 ? a - f : f;
            EXPECT_EQ(fitted, fit.residuals[i].fitted) << i;
            EXPECT_EQ(o.rate - fitted, fit.residuals[i].residual) << i;
        }
    }
}

// Model 1 reaches the line too: its K and B are not-a-number, its curve the
// line of the initial slope, which the model's own fit by least squares
// (one variance) gives.
TEST(LimitEstimates, EveryModelAtALimitReportsItsLimit) {
    const std::vector<Observation> data = line_set();
    const DataSetFit fit = analyse_data_set("line", data, {});
    ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
    for (const auto& [label, limit, b, k, slope] : {std::tuple{"model 1", fit.model1->k_limit, fit.model1->parameters.b,
                                                               fit.model1->parameters.k, fit.model1->initial_slope},
                                                    std::tuple{"model 3", fit.model3->k_limit, fit.model3->parameters.b,
                                                               fit.model3->parameters.k, fit.model3->initial_slope}}) {
        SCOPED_TRACE(label);
        if (!limit) {
            EXPECT_TRUE(std::isfinite(b) && std::isfinite(k) && std::isnan(slope));
            continue;
        }
        EXPECT_EQ(KLimit::infinity, *limit);
        EXPECT_TRUE(std::isnan(b) && std::isnan(k) && std::isfinite(slope));
    }
    ASSERT_EQ(KLimit::infinity, fit.model1->k_limit);
    double m00 = 0.0, m01 = 0.0, m11 = 0.0, r0 = 0.0, r1 = 0.0;
    for (const Observation& o : data) {
        const double g0 = o.carbon_type == carbon12 ? 1.0 : 0.0;
        const double g1 = o.carbon_type == carbon12 ? -o.conc : o.conc;
        m00 += g0 * g0;
        m01 += g0 * g1;
        m11 += g1 * g1;
        r0 += g0 * o.rate;
        r1 += g1 * o.rate;
    }
    const double slope = (m00 * r1 - m01 * r0) / (m00 * m11 - m01 * m01);
    EXPECT_NEAR(fit.model1->initial_slope, slope, 1.0E-10 * std::fabs(slope));
    EXPECT_EQ(fit.model1->parameters.a - fit.model1->initial_slope * 0.02, fitted_rate(*fit.model1, Series::c12, 0.02));
}

// Replicates drawn from the limit model mostly reach the limit themselves:
// they are refits that succeeded, and count as K = 0, or as an infinite K
// (and B and P), in the percentile intervals.
TEST(LimitEstimates, BootstrapReplicatesAtALimitCountAsTheLimit) {
    FitOptions options;
    options.bootstrap = 60;
    for (const LimitCase& c : limit_cases()) {
        SCOPED_TRACE(c.what);
        const DataSetFit fit = analyse_data_set("limit", c.data, options);
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        ASSERT_EQ(c.limit, fit.model2->k_limit);
        for (const TestResult& t : fit.tests) {
            ASSERT_TRUE(t.bootstrap && t.bootstrap->p_value) << name(t.test);
            EXPECT_EQ(0, t.bootstrap->failed) << name(t.test);
        }
        const PerTerm<Estimate>& terms = fit.estimates->terms;
        ASSERT_TRUE(terms[Term::K].bootstrap);
        const ConfidenceInterval& k = *terms[Term::K].bootstrap;
        if (c.limit == KLimit::zero) {
            EXPECT_EQ(0.0, k.low);
            EXPECT_TRUE(std::isfinite(terms[Term::B].bootstrap->low) && std::isfinite(terms[Term::B].bootstrap->high));
        } else {
            EXPECT_EQ(HUGE_VAL, k.high);
            EXPECT_EQ(HUGE_VAL, terms[Term::B].bootstrap->high);
            EXPECT_EQ(HUGE_VAL, terms[Term::P].bootstrap->high);
            // B/K is finite in every replicate drawn from the line.
            ASSERT_TRUE(fit.estimates->initial_slope->bootstrap);
            const ConfidenceInterval& slope = *fit.estimates->initial_slope->bootstrap;
            EXPECT_LT(slope.low, fit.estimates->initial_slope->estimate);
            EXPECT_GT(slope.high, fit.estimates->initial_slope->estimate);
            // And its profile interval is calibrated too: each bound where
            // the profile crosses the replicates' cut-off.
            ASSERT_TRUE(fit.estimates->initial_slope->calibrated);
            const CalibratedInterval& calibrated = *fit.estimates->initial_slope->calibrated;
            ASSERT_TRUE(calibrated.interval.low && calibrated.interval.high);
            for (const double bound : {*calibrated.interval.low, *calibrated.interval.high})
                EXPECT_NEAR(2.0 * (fit.model2->log_lik - slope_profile_by_scan(c.data, bound)), calibrated.cutoff,
                            1.0E-4)
                    << bound;
        }
        // Each replicate's profile deviance at the limit that generated it
        // calibrates K's profile interval.
        ASSERT_TRUE(terms[Term::K].calibrated);
        EXPECT_GT(terms[Term::K].calibrated->cutoff, 0.0);
        EXPECT_LT(terms[Term::K].calibrated->cutoff, 20.0);
        // A is estimated as always: about the fit.
        const ConfidenceInterval& a = *terms[Term::A].bootstrap;
        EXPECT_LT(a.low, terms[Term::A].estimate);
        EXPECT_GT(a.high, terms[Term::A].estimate);
    }
}

}  // namespace
}  // namespace tarnek::testing
