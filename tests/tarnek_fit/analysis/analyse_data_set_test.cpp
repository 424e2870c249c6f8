/*
 * Runs analyse_data_set on the example observations and on small made-up sets, and checks the
 * estimates, log-likelihoods, test statistics, warnings and error texts in the DataSetFit it
 * returns. A fit that fails carries an error text and lacks its model 2 and estimates, so the
 * tests check failed() or go through term and test_named, which throw when a part is absent. The
 * made-up sets use fixed deviations instead of random ones, so their results can be repeated.
 * Where two fits are compared, the limits are tight and mostly relative; comparisons with the
 * console program use its printed decimals.
 */
#include "tarnek_fit/analysis/analyse_data_set.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/analysis/example_observations.hpp"

namespace tarnek::testing {
namespace {

// The reference points into fit, so the fit must outlive it; do not pass a temporary and keep the
// result.
const Estimate& term(const DataSetFit& fit, Term term) {
    if (!fit.estimates) throw std::runtime_error("no estimates");
    return fit.estimates->terms[term];
}

// A fit lists only the tests it could make: constant_total is absent when model 3 is left out. The
// throw names the absent test instead of following a null pointer.
const TestResult& test_named(const DataSetFit& fit, ModelTest test) {
    if (const TestResult* t = fit.test(test)) return *t;
    throw std::runtime_error("no test " + std::string(name(test)));
}

// Rounded as the console program prints it.
double rounded(double value, int decimals) {
    // With 4 decimals, 0.14768 becomes 1476.8, then 1477, then 0.1477. Halves go away from zero.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

TEST(AnalyseDataSet, AgreesWithTheConsoleProgramOnTheExampleWithoutStartingValues) {
    const DataSetFit fit = analyse_data_set("ch4mm.dat", example_observations(), {});
    ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
    EXPECT_EQ(fit.start->method, StartMethod::grid);
    EXPECT_EQ(fit.n12, 16);
    EXPECT_EQ(fit.n13, 16);
    // The console program's Model II report on the same data.
    EXPECT_DOUBLE_EQ(rounded(term(fit, Term::A).estimate, 4), 1.0022);
    EXPECT_DOUBLE_EQ(rounded(term(fit, Term::B).estimate, 4), 0.1477);
    EXPECT_DOUBLE_EQ(rounded(term(fit, Term::K).estimate, 4), 0.0439);
    EXPECT_DOUBLE_EQ(rounded(term(fit, Term::A).std_error, 4), 0.0034);
    EXPECT_DOUBLE_EQ(rounded(term(fit, Term::B).std_error, 4), 0.0022);
    EXPECT_DOUBLE_EQ(rounded(term(fit, Term::K).std_error, 4), 0.0026);
    EXPECT_DOUBLE_EQ(rounded(term(fit, Term::P).estimate, 1), 14.7);
    EXPECT_DOUBLE_EQ(rounded(term(fit, Term::P).std_error, 1), 0.2);
    EXPECT_DOUBLE_EQ(rounded(fit.model2->parameters.sigma2_12, 8), 0.00016816);
    EXPECT_DOUBLE_EQ(rounded(fit.model2->parameters.sigma2_13, 8), 0.00001651);
    // Its equal-variances statistic leaves out the count terms: n ln 2 here.
    EXPECT_NEAR(test_named(fit, ModelTest::equal_variances).statistic, 38.7783 - 32.0 * std::log(2.0), 1.0E-4);
    EXPECT_NEAR(test_named(fit, ModelTest::constant_total).statistic, 1.7516, 1.0E-4);
    EXPECT_TRUE(fit.model1->converged && fit.model2->converged && fit.model3->converged);
    EXPECT_TRUE(fit.warnings.empty());
}

TEST(AnalyseDataSet, ObservedInformationErrorsDifferByAFewPerCentAtMost) {
    const DataSetFit fit = analyse_data_set("ch4mm.dat", example_observations(), {});
    for (const Term t : all_terms) {
        const Estimate& e = term(fit, t);
        EXPECT_NEAR(e.std_error_observed / e.std_error, 1.0, 0.05) << name(t);
        // The two kinds of standard error must be close but not identical; equal values would
        // suggest that one was copied from the other.
        EXPECT_NE(e.std_error_observed, e.std_error) << name(t);
    }
}

TEST(AnalyseDataSet, DoesNotDependOnTheScaleOfTheData) {
    const std::vector<Observation> data = example_observations();
    std::vector<Observation> scaled = data;
    for (Observation& o : scaled) {
        o.rate *= 1.0E12;
        o.conc *= 1.0E3;
    }
    const DataSetFit fit = analyse_data_set("plain", data, {});
    const DataSetFit big = analyse_data_set("scaled", scaled, {});
    ASSERT_FALSE(big.failed()) << big.error.value_or("");
    // Each factor is what the scaling must do to that term: A and B follow the rates, K follows
    // the concentrations, and P follows neither.
    const std::pair<Term, double> factors[] = {{Term::A, 1.0E12}, {Term::B, 1.0E12}, {Term::K, 1.0E3}, {Term::P, 1.0}};
    for (const auto& [t, factor] : factors) {
        EXPECT_NEAR(term(big, t).estimate / (term(fit, t).estimate * factor), 1.0, 5.0E-9) << name(t);
        EXPECT_NEAR(term(big, t).std_error / (term(fit, t).std_error * factor), 1.0, 1.0E-6) << name(t);
    }
    for (std::size_t i = 0; i < fit.tests.size(); ++i)
        EXPECT_NEAR(big.tests[i].statistic, fit.tests[i].statistic, 1.0E-7) << name(fit.tests[i].test);
    // Multiplying the rates by 1E12 lowers the log density of each of the 32 observations by ln
    // 1E12 = 27.631, about 884.19 in all. The concentrations are not the fitted quantity and add
    // nothing. The shift is the same for the three models, so it cancels in the test statistics.
    const double shift = -32.0 * std::log(1.0E12);
    EXPECT_NEAR(big.model1->log_lik - fit.model1->log_lik, shift, 1.0E-7);
    EXPECT_NEAR(big.model2->log_lik - fit.model2->log_lik, shift, 1.0E-7);
    EXPECT_NEAR(big.model3->log_lik - fit.model3->log_lik, shift, 1.0E-7);
}

TEST(AnalyseDataSet, UserStartGivesTheSameOptimum) {
    FitOptions options;
    options.start = UserStart{0.15, 0.05};
    const DataSetFit user = analyse_data_set("user", example_observations(), options);
    const DataSetFit grid = analyse_data_set("grid", example_observations(), {});
    EXPECT_EQ(user.start->method, StartMethod::user);
    // The log-likelihood is flat at its maximum, so a small error in K changes it only to second
    // order. That is why its limit can be tighter than the one for K.
    EXPECT_NEAR(user.model2->log_lik, grid.model2->log_lik, 1.0E-9);
    EXPECT_NEAR(term(user, Term::K).estimate / term(grid, Term::K).estimate, 1.0, 1.0E-7);
}

// A data set built from the curve with B = 1, K = 1 plus fixed deviations.
std::vector<Observation> small_set(std::vector<double> conc12, std::vector<double> conc13) {
    std::vector<Observation> data;
    const double wobble[] = {0.03, -0.02, 0.05, -0.04, 0.01, -0.03, 0.02, -0.01};
    std::size_t w = 0;
    for (double c : conc12) data.push_back({c, 2.0 - c / (1.0 + c) + wobble[w++ % 8], carbon12});
    for (double c : conc13) data.push_back({c, c / (1.0 + c) + wobble[w++ % 8], carbon13});
    return data;
}

TEST(AnalyseDataSet, SaysWhyADataSetCannotBeAnalysed) {
    struct Case {
        const char* what;
        std::vector<Observation> data;
        const char* error;
    };
    std::vector<Observation> exact = small_set({0.5, 1.0, 2.0, 4.0}, {});
    // These 13C rates lie on a curve with no deviation added, so their residual variance is zero.
    // The 12C rates keep their deviations, so that the 13C series alone is to blame.
    for (double c : {0.5, 1.0, 2.0, 4.0}) exact.push_back({c, 0.3 * c / (0.7 + c), carbon13});
    // Three usable observations, one of them 12C, plus the four added below with types 1 to 4 give
    // the "4 of 7" in the expected text.
    std::vector<Observation> reordered = small_set({1.0}, {0.5, 1.0});
    for (int i = 0; i < 4; ++i) reordered.push_back({0.9, 12.0, 1 + i});  // the type read from another column
    // The K of 0.661 follows from small_set. The four 12C values use up the first four deviations,
    // so the 13C rates are 0.5 + 0.01 = 0.51 at 1 and 0.6667 - 0.03 = 0.6367 at 2. A curve B c /
    // (K + c) through both needs 0.51 (K + 1) = 0.6367 (K + 2) / 2, which gives K = 0.661.
    const Case cases[] = {
        {"one 12C observation", small_set({1.0}, {0.5, 1.0, 2.0, 4.0}),
         "the 12C series has 1 observation: at least 2 are needed"},
        {"mostly other carbon types: a hint at decimal commas or the column order", reordered,
         "the 12C series has 1 observation: at least 2 are needed (4 of 7 observations have a carbon type other "
         "than 12 and 13: the file may use decimal commas or another column order)"},
        {"one 13C observation", small_set({0.5, 1.0, 2.0, 4.0}, {1.0}),
         "the 13C series has 1 observation: at least 2 are needed"},
        {"two 13C observations that a curve passes through", small_set({0.5, 1.0, 2.0, 4.0}, {1.0, 2.0}),
         "the 13C series can be fitted exactly at K = 0.661: a zero residual variance makes the likelihood "
         "unbounded"},
        {"one positive concentration in both series", small_set({1.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 0.0}),
         "the two series have fewer than 2 distinct positive concentrations between them: K cannot be estimated"},
        {"13C on the curve", exact,
         "the 13C series is fitted exactly: a zero residual variance makes the likelihood unbounded"},
    };
    for (const Case& c : cases) {
        const DataSetFit fit = analyse_data_set("x", c.data, {});
        // This compares the whole text, and a fit without an error fails here too.
        EXPECT_EQ(fit.error, c.error) << c.what;
        EXPECT_FALSE(fit.model2.has_value()) << c.what;
        EXPECT_FALSE(fit.estimates.has_value()) << c.what;
    }
}

TEST(AnalyseDataSet, LeavesOutModel3WhenThe12CSeriesCannotCarryIt) {
    const struct {
        std::vector<double> conc12;
        const char* reason;
    } cases[] = {
        // Two 12C observations at one concentration cannot be fitted exactly.
        {{1.0, 1.0}, "the 12C series has fewer than 3 observations"},
        {{1.0, 1.0, 1.0}, "the 12C series has all its observations at one concentration"},
    };
    for (const auto& c : cases) {
        // Repeated concentrations still get different deviations: two 12C observations at 1.0 have
        // the rates 1.53 and 1.48, which no curve can both meet. The six 13C observations are
        // enough for the rest of the analysis, so only model 3 and its test drop out.
        const DataSetFit fit = analyse_data_set("x", small_set(c.conc12, {0.25, 0.5, 1.0, 2.0, 4.0, 8.0}), {});
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        EXPECT_FALSE(fit.model3.has_value());
        ASSERT_EQ(fit.tests.size(), 1u);
        EXPECT_EQ(fit.tests[0].test, ModelTest::equal_variances);
        ASSERT_FALSE(fit.warnings.empty());
        EXPECT_EQ(fit.warnings[0], std::string("model 3 and the constant-total test are left out: ") + c.reason);
    }
}

TEST(AnalyseDataSet, CountsAndIgnoresOtherCarbonTypes) {
    std::vector<Observation> data = example_observations();
    const DataSetFit plain = analyse_data_set("x", data, {});
    // One foreign observation goes in among the others and one at the end, so skipping must work
    // in both places. Their rates are far off the curve and would spoil the fit if they were used.
    data.insert(data.begin() + 3, Observation{0.5, 123.0, 14});
    data.push_back(Observation{0.7, -5.0, 0});
    const DataSetFit with_others = analyse_data_set("x", data, {});
    EXPECT_EQ(with_others.n_other, 2);
    EXPECT_EQ(with_others.residuals.size(), 32u);
    // Exact equality is meant: the ignored observations must not enter the sums at all, not even
    // with a small weight.
    EXPECT_EQ(with_others.model2->log_lik, plain.model2->log_lik);
}

TEST(AnalyseDataSet, NestedModelsNeverGiveANegativeStatistic) {
    // Data where the two variances are equal: model 2 gains almost nothing.
    std::vector<Observation> data = small_set({0.25, 0.5, 1.0, 2.0, 4.0, 8.0}, {0.25, 0.5, 1.0, 2.0, 4.0, 8.0});
    const DataSetFit fit = analyse_data_set("x", data, {});
    ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
    for (const TestResult& t : fit.tests) {
        // The larger model can never fit worse than the one nested in it, but two maxima found
        // numerically may differ by a rounding error in the wrong direction. A negative statistic
        // would have no meaningful p-value.
        EXPECT_GE(t.statistic, 0.0) << name(t.test);
        EXPECT_GE(t.p_value, 0.0);
        EXPECT_LE(t.p_value, 1.0);
    }
}

TEST(AnalyseDataSet, SaysWhenKRunsToInfinity) {
    // The 13C series curves upwards over the whole range.
    std::vector<Observation> data;
    const double wobble[] = {0.003, -0.002, 0.004, -0.003, 0.001, -0.004};
    for (int i = 0; i < 6; ++i) {
        const double c = 0.5 * (i + 1);
        // The deviations are taken two places further on than for 13C, so the two series never
        // share one at the same concentration.
        data.push_back({c, 1.0 - 0.1 * c - 0.02 * c * c + 0.1 * wobble[(i + 2) % 6], carbon12});
        // A saturating curve bends downwards, and the nearest it gets to this upward bend is a
        // straight line, which it approaches as K grows without limit.
        data.push_back({c, 0.1 * c + 0.02 * c * c + 0.1 * wobble[i], carbon13});
    }
    const DataSetFit fit = analyse_data_set("x", data, {});
    ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
    bool said = false;
    for (const std::string& w : fit.warnings) said = said || w.starts_with("K runs to infinity");
    EXPECT_TRUE(said);
    // With no finite optimum for K there is no standard error to give, but the fit itself still
    // succeeds with a warning.
    EXPECT_TRUE(std::isnan(term(fit, Term::K).std_error));
}

}  // namespace
}  // namespace tarnek::testing
