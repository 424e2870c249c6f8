/*
 * Builds the data sets that the workbook tests write out and read back, by hand and without
 * fitting anything. Four builders give one result each: a full fit, a failed one, one with gaps
 * and one at the limit of K. workbook_batch puts them in a fixed order, and varied_workbook_batch
 * cycles through that batch, renaming and scaling copies to make a larger one. The tests repeat
 * many of these values as literals and refer to data sets by position, so a change here may need
 * one there too.
 */
#include "workbook_fixture.hpp"

#include <limits>
#include <string>

namespace tarnek::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

DataSetFit fitted_with_bootstrap() {
    DataSetFit fit;
    fit.name = "L\xC3\xA4gern, plot 1";
    fit.conc_unit = "mM";
    fit.rate_unit = "nmol g-1 h-1";
    fit.n12 = 6;
    fit.n13 = 5;
    fit.n_other = 1;
    fit.start = FitStart{0.25, 3.5, StartMethod::grid};
    fit.model1 = Model1Fit{{true, 412, -10.5, 29.0, 35.666666666666664, 30.9, 4}, {12.5, 0.75, 2.0, 0.0625}};
    fit.model2 = Model2Fit{{true, 530, -8.25, 26.5, 41.5, 28.9, 5}, {12.345678901, 0.4567, 3.21, 0.00123456789, 0.002}};
    fit.model3 = Model3Fit{{false, 1200, -7.75, 27.5, nan, 30.4, 6}, {1.5, -0.02, 0.45, 3.2, 0.0011, 0.0021}};
    // The numbers fit together: a Wald bound lies 1.96 standard errors from its estimate, as
    // 0.4567 ± 0.0196 gives 0.4371 and 0.4763. The first matrix holds the variances and
    // covariances of A, B and K, so its diagonal is 0.123456789², 0.01² and 0.5²; the second holds
    // the correlations, as 0.003 / (0.01 * 0.5) = 0.6.
    fit.estimates = Model2Estimates{{{.estimate = 12.345678901,
                                      .std_error = 0.123456789,
                                      .std_error_observed = 0.2,
                                      .wald = ConfidenceInterval{12.103710, 12.587648},
                                      .profile = ProfileInterval{12.1, 12.6, {}},
                                      .bootstrap = ConfidenceInterval{12.05, 12.7}},
                                     {.estimate = 0.4567,
                                      .std_error = 0.01,
                                      .std_error_observed = 0.0125,
                                      .wald = ConfidenceInterval{0.4371, 0.4763},
                                      .profile = ProfileInterval{std::nullopt, 0.48, {}}},
                                     {.estimate = 3.21,
                                      .std_error = 0.5,
                                      .std_error_observed = 0.625,
                                      .wald = ConfidenceInterval{2.23, 4.19},
                                      .profile = ProfileInterval{2.4, 4.5, {}},
                                      .bootstrap = ConfidenceInterval{2.5, 4.4},
                                      .calibrated = CalibratedInterval{4.75, ProfileInterval{2.3, std::nullopt, {}}}},
                                     {.estimate = 3.6993,
                                      .std_error = 0.0812,
                                      .std_error_observed = nan,
                                      .wald = ConfidenceInterval{3.54, 3.86},
                                      .profile = ProfileInterval{3.5, 3.9, {}},
                                      .bootstrap = ConfidenceInterval{3.52, 3.88}}},
                                    AbkMatrix{0.015241578, 0.0001, -0.002, 0.0001, 0.0001, 0.003, -0.002, 0.003, 0.25},
                                    AbkMatrix{1.0, 0.081, -0.0324, 0.081, 1.0, 0.6, -0.0324, 0.6, 1.0}};
    // The error of a bootstrap P-value is sqrt(p(1 - p) / 200): 0.125 gives 0.0234 and 0.5 gives
    // 0.0354. The second test has no Bartlett correction, so its two cells must come out blank.
    fit.tests = {
        {ModelTest::equal_variances, 2.45131, 1, 0.117432,
         BootstrapRefits{200, 3, MonteCarloP{0.125, 0.0234}, BartlettCorrected{2.2, 0.1378}}},
        {ModelTest::constant_total, 1.0, 1, 0.3173105078629141, BootstrapRefits{200, 0, MonteCarloP{0.5, 0.0354}}}};
    fit.diagnostics = {{Series::c12, DiagnosticTest::runs, 4.0, 0.6},
                       {Series::c12, DiagnosticTest::shapiro_wilk, 0.9123456789, 0.43},
                       {Series::c13, DiagnosticTest::runs, 3.0, 1.0},
                       {Series::c13, DiagnosticTest::shapiro_wilk, 0.88, 3.25e-7}};
    fit.residuals = {{1.0, 2.5, 12, 2.4, 0.10000000000000009},
                     {2.0, 3.75, 12, 3.8, -0.04999999999999982},
                     {1.0, 0.125, 13, 0.13, -0.005000000000000004}};
    fit.warnings = {"model 3 did not converge", "K at the grid's edge"};
    return fit;
}

// No model, estimate, test or residual is set, so this data set has a row in Summary and none in
// the sheets with a row per item.
DataSetFit failed_after_counts() {
    DataSetFit fit;
    fit.name = "beta";
    fit.n12 = 2;
    fit.n13 = 0;
    fit.warnings = {"the 13C series is empty"};
    fit.error = "too few observations to fit model 1";
    return fit;
}

DataSetFit fitted_without_model3() {
    DataSetFit fit;
    fit.name = "gamma <b> & \"c\"";
    fit.n12 = 3;
    fit.n13 = 3;
    fit.model1 = Model1Fit{{true, 100, 4.5, -1.0, nan, -1.5, 4}, {}};
    fit.model2 = Model2Fit{{true, 120, 5.0, 0.0, nan, -0.5, 5}, {.sigma2_12 = 0.01, .sigma2_13 = 0.04}};
    // B has an estimate and no standard error; K and P keep their defaults and must be reported as
    // not estimated.
    fit.estimates = Model2Estimates{
        {{.estimate = 2.0, .std_error = 0.25, .std_error_observed = 0.3, .wald = ConfidenceInterval{1.51, 2.49}},
         {.estimate = 1e-300},
         {},
         {}}};
    fit.tests = {{ModelTest::equal_variances, inf, 1, 0.0}};
    fit.residuals = {{0.5, 1.25, 12, 1.2, 0.05}, {0.5, 0.25, 13, nan, nan}};
    return fit;
}

// Models 1 and 2 at K -> infinity: B, K and P run out, the initial slope
// B/K is estimated.
DataSetFit fitted_at_k_infinity() {
    DataSetFit fit;
    fit.name = "delta";
    fit.n12 = 3;
    fit.n13 = 3;
    fit.model1 = Model1Fit{{true, 90, 6.0, -4.0, nan, -3.5, 4}, {1.0, nan, nan, 0.02}, KLimit::infinity, 0.25};
    fit.model2 = Model2Fit{{true, 95, 6.5, -3.0, nan, -2.5, 5}, {1.0, nan, nan, 0.01, 0.03}, KLimit::infinity, 0.25};
    Model2Estimates& estimates = fit.estimates.emplace();
    Estimate& a = estimates.terms[Term::A];
    a.estimate = 1.0;
    a.std_error = 0.125;
    a.std_error_observed = 0.128;
    a.wald = ConfidenceInterval{0.755, 1.245};
    // The limit alone is set: the three estimates stay at their defaults and come out as blanks
    // with the reason beside them.
    for (const Term term : {Term::B, Term::K, Term::P}) estimates.terms[term].limit = KLimit::infinity;
    Estimate& slope = estimates.initial_slope.emplace();
    slope.estimate = 0.25;
    slope.std_error = 0.0625;
    slope.std_error_observed = 0.0675;
    slope.wald = ConfidenceInterval{0.1275, 0.3725};
    fit.tests = {{ModelTest::equal_variances, 0.5, 1, 0.4795001221869535}};
    fit.residuals = {{0.5, 0.75, 13, 0.125, 0.625}};
    fit.warnings = {"K runs to infinity"};
    return fit;
}

// Scales the estimate, its standard error and its Wald bounds alone; the profile, bootstrap and
// calibrated intervals keep their values. NaN stays NaN, so a missing number is still missing.
void scale(Estimate& e, double factor) {
    e.estimate *= factor;
    e.std_error *= factor;
    if (e.wald) e.wald = ConfidenceInterval{e.wald->low * factor, e.wald->high * factor};
}

}  // namespace

std::vector<DataSetFit> varied_workbook_batch(std::size_t count, bool shared_units) {
    const std::vector<DataSetFit> four = workbook_batch();
    std::vector<DataSetFit> batch;
    for (std::size_t i = 0; i < count; ++i) {
        DataSetFit fit = four[i % 4];
        fit.name += " #" + std::to_string(i + 1);
        if (i == count / 2) fit.name = std::string(70, 'w');
        // The factor runs from 1.00 to 1.10 and repeats after 11 data sets, the batch after 4, so
        // the same numbers return after 44. At i = 12 the first data set comes back with the
        // factor 1.01.
        const double factor = 1.0 + 0.01 * static_cast<double>(i % 11);
        if (fit.estimates) {
            for (Estimate& e : fit.estimates->terms) scale(e, factor);
        }
        for (Residual& r : fit.residuals) r.residual *= factor;
        if (shared_units && !fit.failed()) {
            fit.conc_unit = "mM";
            fit.rate_unit = "nmol g-1 h-1";
        }
        batch.push_back(std::move(fit));
    }
    // back() on an empty vector is undefined, so a count of 0 must not get further than this.
    if (count > 0) {
        DataSetFit& last = batch.back();
        // A count such as 2 or 6 ends on the failed data set, which has no residuals; it borrows
        // the first one's so that there is a last one to overwrite.
        if (last.residuals.empty()) last.residuals = four[0].residuals;
        last.residuals.back().residual = 2.5e7;
    }
    return batch;
}

std::vector<DataSetFit> workbook_batch() {
    return {fitted_with_bootstrap(), failed_after_counts(), fitted_without_model3(), fitted_at_k_infinity()};
}

}  // namespace tarnek::testing
