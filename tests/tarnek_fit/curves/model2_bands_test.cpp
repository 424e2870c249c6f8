#include "tarnek_fit/curves/model2_bands.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/results/fitted_curve.hpp"

namespace tarnek::testing {
namespace {

// Three numbers an observation, as the example and the recorded limits hold them.
std::vector<Observation> observations_in(const std::string& path) {
    std::ifstream in(path);
    std::vector<Observation> data;
    Observation o;
    while (in >> o.conc >> o.rate >> o.carbon_type) data.push_back(o);
    return data;
}

DataSetFit analysed(const std::string& path) {
    const DataSetFit fit = analyse_data_set(path, observations_in(path), {});
    if (fit.failed() || !fit.estimates || !fit.estimates->covariance)
        throw std::runtime_error(path + ": no covariance");
    return fit;
}

const std::string example = std::string(TARNEK_SOURCE_DIR) + "/examples/ch4mm.dat";
const std::string limits = std::string(TARNEK_TEST_DATA) + "/fit/limits/";

// The fitted rate's parameters as the model at its fit has them: (A, B, K)
// at a finite K, (A, B) as K -> 0, (A, B/K) as K -> infinity.
std::vector<double*> parameters(Model2Fit& fit) {
    if (!fit.k_limit) return {&fit.parameters.a, &fit.parameters.b, &fit.parameters.k};
    if (*fit.k_limit == KLimit::zero) return {&fit.parameters.a, &fit.parameters.b};
    return {&fit.parameters.a, &fit.initial_slope};
}

// Their covariance from the results, in the same order.
std::vector<std::vector<double>> covariance(const DataSetFit& fit) {
    const AbkMatrix& abk = *fit.estimates->covariance;
    if (!fit.model2->k_limit) {
        return {{abk[0], abk[1], abk[2]}, {abk[3], abk[4], abk[5]}, {abk[6], abk[7], abk[8]}};
    }
    if (*fit.model2->k_limit == KLimit::zero) return {{abk[0], abk[1]}, {abk[3], abk[4]}};
    // At K -> infinity the covariance of (A, B/K) stands apart.
    const std::array<double, 4>& slope = *fit.estimates->slope_covariance;
    return {{slope[0], slope[1]}, {slope[2], slope[3]}};
}

// The delta method with the gradient by central differences of the
// results' own fitted rate, which shares nothing with the band's algebra.
double numerical_std_error(const DataSetFit& fit, Series series, double conc) {
    Model2Fit model = *fit.model2;
    std::vector<double*> theta = parameters(model);
    std::vector<double> gradient;
    for (double* p : theta) {
        const double value = *p;
        const double h = 1e-5 * std::max(std::fabs(value), 1e-8);
        *p = value + h;
        const double up = fitted_rate(model, series, conc);
        *p = value - h;
        const double down = fitted_rate(model, series, conc);
        *p = value;
        gradient.push_back((up - down) / (2.0 * h));
    }
    const std::vector<std::vector<double>> s = covariance(fit);
    double variance = 0.0;
    for (std::size_t i = 0; i < gradient.size(); ++i) {
        for (std::size_t j = 0; j < gradient.size(); ++j) {
            if (gradient[i] != 0.0 && gradient[j] != 0.0) variance += gradient[i] * s[i][j] * gradient[j];
        }
    }
    return std::sqrt(variance);
}

// The band is fitted -/+ z se, z the normal quantile of the level, with se
// the delta method's; checked against finite differences on the example
// (K finite, its parameters strongly correlated) and on data sets whose fit
// lies at K -> 0 and at K -> infinity, at three levels.
TEST(Model2Bands, AgreeWithANumericalDeltaMethod) {
    const struct {
        double level;
        double z;
    } levels[] = {{0.95, 1.959963984540054}, {0.90, 1.6448536269514722}, {0.99, 2.5758293035489004}};
    for (const std::string& path : {example, limits + "plateau.dat", limits + "line.dat"}) {
        SCOPED_TRACE(path);
        const DataSetFit fit = analysed(path);
        for (const auto& [level, z] : levels) {
            const std::optional<Model2Curves> curves = model2_curves(fit, level);
            ASSERT_TRUE(curves);
            EXPECT_NEAR(curves->z, z, 1e-12);
            for (const Series series : {Series::c12, Series::c13}) {
                for (const double conc : {0.0, 0.003, 0.01, 0.05, 0.2, 1.0, 3.0}) {
                    SCOPED_TRACE(std::string(name(series)) + " at " + std::to_string(conc));
                    const std::optional<ConfidenceInterval> band = confidence_band(*curves, series, conc);
                    const double fitted = fitted_rate(*fit.model2, series, conc);
                    EXPECT_DOUBLE_EQ(curve_rate(*curves, series, conc), fitted);
                    ASSERT_TRUE(band);
                    const double se = numerical_std_error(fit, series, conc);
                    EXPECT_NEAR((band->low + band->high) / 2.0, fitted, 1e-12 * (1.0 + std::fabs(fitted)));
                    EXPECT_NEAR((band->high - band->low) / 2.0, z * se, 1e-6 * z * se + 1e-15);
                }
            }
        }
    }
}

// The example's band is narrowest where the data are: its width at the
// observed concentrations is a small share of the rate, and at c = 0 the
// 13C curve is 0 with no spread.
TEST(Model2Bands, TheExamplesBandsAreNarrowAndVanishForThe13CCurveAtZero) {
    const DataSetFit fit = analysed(example);
    const std::optional<Model2Curves> curves = model2_curves(fit, 0.95);
    ASSERT_TRUE(curves);
    const std::optional<ConfidenceInterval> at_zero = confidence_band(*curves, Series::c13, 0.0);
    ASSERT_TRUE(at_zero);
    EXPECT_EQ(at_zero->low, 0.0);
    EXPECT_EQ(at_zero->high, 0.0);
    // At zero the 12C curve is A, and its band A's Wald interval.
    const std::optional<ConfidenceInterval> a = confidence_band(*curves, Series::c12, 0.0);
    const ConfidenceInterval& wald = *fit.estimates->terms[Term::A].wald;
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->low, wald.low, 1e-14);
    EXPECT_NEAR(a->high, wald.high, 1e-14);
    // Far above K the 13C curve is B, and its band B's Wald interval.
    const std::optional<ConfidenceInterval> b = confidence_band(*curves, Series::c13, 1e12);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->low, fit.estimates->terms[Term::B].wald->low, 1e-9);
    EXPECT_NEAR(b->high, fit.estimates->terms[Term::B].wald->high, 1e-9);
}

// No band where the results hold nothing to form it from; no curves without
// model 2's.
TEST(Model2Bands, NoneWithoutWhatTheyAreFormedFrom) {
    DataSetFit fit = analysed(example);
    const double conc = 0.1;
    const struct {
        const char* what;
        void (*change)(DataSetFit&);
        double level;
        bool curves;
    } cases[] = {
        {"singular information", [](DataSetFit& f) { f.estimates->covariance.reset(); }, 0.95, true},
        {"no estimates", [](DataSetFit& f) { f.estimates.reset(); }, 0.95, true},
        {"a level of 1", [](DataSetFit&) {}, 1.0, true},
        {"a level that is no number", [](DataSetFit&) {}, std::nan(""), true},
        {"a failed data set", [](DataSetFit& f) { f.error = "no"; }, 0.95, false},
        {"no model 2", [](DataSetFit& f) { f.model2.reset(); }, 0.95, false},
        {"K not finite", [](DataSetFit& f) { f.model2->parameters.k = std::nan(""); }, 0.95, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataSetFit changed = fit;
        c.change(changed);
        const std::optional<Model2Curves> curves = model2_curves(changed, c.level);
        ASSERT_EQ(curves.has_value(), c.curves);
        if (!curves) continue;
        for (const Series series : {Series::c12, Series::c13}) {
            EXPECT_FALSE(confidence_band(*curves, series, conc));
            EXPECT_TRUE(std::isfinite(curve_rate(*curves, series, conc)));
        }
    }
}

}  // namespace
}  // namespace tarnek::testing
