/*
 * Builds by hand the finished fits that the report tests render, without running a fit. One
 * template data set of plain numbers is copied and bent into variants: bootstrap results, missing
 * bounds, an infinite K, a failure. The second batch edits a copy of the first, and the long batch
 * cycles through both and scales the numbers by position. Nothing is random or read from outside,
 * so equal calls give equal values; the digests pinned in the report's byte test rest on that, and
 * a changed number here can change them.
 */
#include "report_fixture.hpp"

#include <limits>
#include <string>

namespace tarnek::testing {
namespace {

// The spread is derived from the bounds: 0.4 in 0.36 to 0.44 gets standard errors of 0.02 and
// about 0.0205. The Wald bounds are set a little off the profile's, here 0.3564 and 0.4444, so
// that a report showing the wrong interval shows different numbers.
Estimate estimate(double value, double low, double high) {
    Estimate e;
    e.estimate = value;
    e.std_error = (high - low) / 4.0;
    e.std_error_observed = (high - low) / 3.9;
    e.profile = ProfileInterval{low, high, {}};
    e.wald = ConfidenceInterval{low * 0.99, high * 1.01};
    return e;
}

DataSetFit analysed(const char* name) {
    DataSetFit fit;
    fit.name = name;
    fit.n12 = 8;
    fit.n13 = 7;
    fit.start = FitStart{0.4, 0.5, StartMethod::grid};
    fit.model1 = Model1Fit{{true, 100, 10.0, -12.0, -9.0, -10.0, 4}, {1.0, 0.4, 0.5, 1e-4}};
    fit.model2 = Model2Fit{{true, 150, 12.0, -14.0, -10.0, -12.0, 5}, {1.0, 0.4, 0.5, 1e-4, 2e-4}};
    fit.estimates = Model2Estimates{{estimate(1.00219, 0.995185, 1.00918), estimate(0.4, 0.36, 0.44),
                                     estimate(0.5, 0.3, 0.8), estimate(40.0, 36.0, 44.0)}};
    fit.tests = {{ModelTest::equal_variances, 2.5, 1, 0.1138}, {ModelTest::constant_total, 0.8, 1, 0.3711}};
    fit.diagnostics = {{Series::c12, DiagnosticTest::runs, -0.5, 0.617},
                       {Series::c13, DiagnosticTest::shapiro_wilk, 0.95, 0.71}};
    // The second value is the fourth plus the fifth. At c = 0.25, f is 0.4 * 0.25 / 0.75 = 0.1333,
    // which gives 0.8767 beside 0.8667 for type 12 and 0.1283 beside 0.1333 for type 13.
    for (int i = 0; i < 4; ++i) {
        const double c = 0.25 * (i + 1);
        const double f = 0.4 * c / (0.5 + c);
        fit.residuals.push_back({c, 1.0 - f + 0.01, 12, 1.0 - f, 0.01});
        fit.residuals.push_back({c, f - 0.005, 13, f, -0.005});
    }
    return fit;
}

}  // namespace

std::vector<DataSetFit> report_batch() {
    DataSetFit alpha = analysed("alpha <1>");
    alpha.tests[0].bootstrap = BootstrapRefits{200, 0, MonteCarloP{0.12, 0.01}};
    alpha.tests[1].bootstrap = BootstrapRefits{199, 1, MonteCarloP{0.385, 0.02}};
    alpha.estimates->terms[Term::K].calibrated = CalibratedInterval{4.8, ProfileInterval{0.27, std::nullopt, {}}};
    alpha.profiles = {{Term::A, {{0.99, 5.0}, {1.00219, 0.0}, {1.015, 5.0}}, 3.84},
                      {Term::K, {{0.2, 6.0}, {0.5, 0.0}, {0.9, 6.0}}, 3.84}};

    DataSetFit beta = analysed("beta & 'co'");
    for (Estimate& e : beta.estimates->terms) e.profile.reset();
    beta.warnings = {"the 13C series has <3 distinct concentrations"};

    DataSetFit gamma = analysed("gamma");
    gamma.estimates->terms[Term::K].profile->high.reset();
    // An interval that is present but has neither bound, unlike beta's, where the interval itself
    // is absent.
    gamma.estimates->terms[Term::P].profile = ProfileInterval{};

    // Not made from the template, so it has no estimates, and code that walks the batch must check
    // for them first.
    DataSetFit delta;
    delta.name = "delta \"x\"";
    delta.n12 = 2;
    delta.error = "too few observations: <3>";
    return {alpha, beta, gamma, delta};
}

std::vector<DataSetFit> batch_at_k_infinity() {
    std::vector<DataSetFit> batch = report_batch();
    // Beta is found by its place, so the order of report_batch must hold.
    DataSetFit& fit = batch.at(1);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    fit.model1->k_limit = fit.model2->k_limit = KLimit::infinity;
    fit.model1->parameters.b = fit.model1->parameters.k = nan;
    fit.model2->parameters.b = fit.model2->parameters.k = nan;
    fit.model1->initial_slope = fit.model2->initial_slope = 0.125;
    for (const Term term : {Term::B, Term::K, Term::P}) {
        Estimate& e = fit.estimates->terms[term];
        // Starting from a fresh Estimate also drops the Wald interval and standard errors, which
        // no longer apply once the term has run out.
        e = Estimate{};
        e.limit = KLimit::infinity;
    }
    Estimate& slope = fit.estimates->initial_slope.emplace();
    slope.estimate = 0.125;
    slope.std_error = 0.0025;
    slope.std_error_observed = 0.0026;
    // The slope plus and minus 1.96 standard errors: 0.125 and 0.0049.
    slope.wald = ConfidenceInterval{0.1201, 0.1299};
    return batch;
}

namespace {

// Bounds move with the estimate so that it stays inside them; a missing bound stays missing. The
// factor must be positive, or low and high would change places.
void scale(Estimate& e, double factor) {
    e.estimate *= factor;
    e.std_error *= factor;
    e.std_error_observed *= factor;
    if (e.wald) e.wald = ConfidenceInterval{e.wald->low * factor, e.wald->high * factor};
    if (e.profile) {
        if (e.profile->low) *e.profile->low *= factor;
        if (e.profile->high) *e.profile->high *= factor;
    }
}

}  // namespace

std::vector<DataSetFit> varied_batch(std::size_t count) {
    const std::vector<DataSetFit> plain = report_batch();
    const std::vector<DataSetFit> at_limit = batch_at_k_infinity();
    std::vector<DataSetFit> batch;
    for (std::size_t i = 0; i < count; ++i) {
        // Runs of four alternate: places 0 to 3 come from the plain batch, 4 to 7 from the one at
        // the limit, 8 to 11 from the plain one again.
        const std::vector<DataSetFit>& source = (i / 4) % 2 == 0 ? plain : at_limit;
        DataSetFit fit = source[i % 4];
        fit.name += " #" + std::to_string(i + 1);
        if (fit.estimates) {
            // Runs from 1.00 to 1.12 over 13 places. As 13 shares no factor with the cycle of
            // eight sources, a source meets the same factor again only after 104 places.
            const double factor = 1.0 + 0.01 * static_cast<double>(i % 13);
            for (Estimate& e : fit.estimates->terms) scale(e, factor);
            for (Residual& r : fit.residuals) r.rate *= factor;
        }
        if (i % 7 == 6 && !fit.failed()) fit.warnings.push_back("warning of data set " + std::to_string(i + 1));
        // Dividing by the present K makes the result 2e-5 whatever the earlier scaling was. With
        // 60 data sets this is place 30, a gamma; a K at its limit is passed over.
        if (i == count / 2 && fit.estimates && !fit.estimates->terms[Term::K].limit) {
            scale(fit.estimates->terms[Term::K], 2e-5 / fit.estimates->terms[Term::K].estimate);
        }
        batch.push_back(std::move(fit));
    }
    if (count > 0) {
        DataSetFit& last = batch.back();
        // A count divisible by four ends on the failed delta, which has no A to scale, so alpha
        // takes its place before the new name is set.
        if (!last.estimates) last = plain[0];
        last.name = "last, in the millions";
        scale(last.estimates->terms[Term::A], 3.0e7);
    }
    return batch;
}

}  // namespace tarnek::testing
