// Each model's fit is its global maximum: over two modes of K, and at the
// limits of K, checked against searches that share nothing with the
// analysis but the likelihood itself.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comparison_families.hpp"
#include "core/numeric/golden_section.hpp"
#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/analysis/linked_models.hpp"
#include "tarnek_fit/reference/brute_force.hpp"
#include "tarnek_fit/reference/generated_sets.hpp"

namespace tarnek::testing {
namespace {

constexpr double conc[] = {0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0};
constexpr double wobble[] = {0.3, -0.5, 0.8, -0.2, 0.6, -0.9, 0.1, -0.4, 0.7, -0.6, 0.2, -0.1, 0.5, -0.8, 0.4, -0.3};

double curve(double b, double k, double c) { return b * c / (k + c); }

// Two replicates of each series: the 12C series follows K = k12 closely
// (deviations of size sd12), the 13C series K = k13; B = 0.15 in both.
std::vector<Observation> two_curves(double k12, double k13, double sd12, double sd13) {
    std::vector<Observation> data;
    std::size_t i = 0;
    for (int rep = 0; rep < 2; ++rep)
        for (double c : conc) data.push_back({c, 1.0 - curve(0.15, k12, c) + sd12 * wobble[i++ % 16], carbon12});
    for (int rep = 0; rep < 2; ++rep)
        for (double c : conc) data.push_back({c, curve(0.15, k13, c) + sd13 * wobble[(7 * i++) % 16], carbon13});
    return data;
}

struct GridMaximum {
    double log_lik = -HUGE_VAL;
    double b = 0.0;
    double k = 0.0;
};

// Model 2's likelihood on a dense grid of (B, ln K), every point evaluated,
// and its best point refined by golden sections in ln K and, within, in B.
GridMaximum dense_grid_maximum(std::span<const Observation> data) {
    ProfileLikelihood likelihood(data);
    GridMaximum best;
    const double low = std::log(0.005) - 3.0, high = 3.0;
    for (int i = 0; i <= 600; ++i) {
        const double k = std::exp(low + (high - low) * i / 600.0);
        for (int j = 0; j <= 800; ++j) {
            const double l = likelihood.at(LinkedModel::two_variances, 0.4 * j / 800.0, k).log_lik;
            if (l > best.log_lik) best = {l, 0.4 * j / 800.0, k};
        }
    }
    const auto at_k = [&](double log_k) {
        return golden_section_maximum(
                   [&](double b) { return likelihood.at(LinkedModel::two_variances, b, std::exp(log_k)).log_lik; },
                   best.b - 0.01, best.b + 0.01, 1.0E-12)
            .value;
    };
    const double step = (high - low) / 600.0;
    const IntervalMaximum refined =
        golden_section_maximum(at_k, std::log(best.k) - step, std::log(best.k) + step, 1.0E-10);
    return {refined.value, best.b, std::exp(refined.x)};
}

bool has_warning_starting(const DataSetFit& fit, const std::string& start) {
    for (const std::string& w : fit.warnings)
        if (w.starts_with(start)) return true;
    return false;
}

// The global maximum fits the 12C series closely and gives up on the 13C
// series; a search from the grid's start or from model 1 ends at the other
// mode, near the 13C series' K.
TEST(GlobalOptimum, FindsTheHigherOfTwoModesOfK) {
    const struct {
        const char* what;
        std::vector<Observation> data;
        bool second_mode_warned;
    } cases[] = {
        {"modes 1.65 apart", two_curves(0.01, 0.5, 0.0005, 0.002), true},
        {"modes 17 apart", two_curves(0.02, 0.2, 0.0005, 0.004), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DataSetFit fit = analyse_data_set("modes", c.data, {});
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        const GridMaximum grid = dense_grid_maximum(c.data);
        EXPECT_NEAR(fit.model2->log_lik, grid.log_lik, 1.0E-8);
        EXPECT_NEAR(std::log(fit.model2->parameters.k / grid.k), 0.0, 1.0E-4);
        EXPECT_LT(fit.model2->parameters.k, 0.03);  // the 12C series' mode
        EXPECT_EQ(has_warning_starting(fit, "model 2's likelihood has a second maximum at K = "), c.second_mode_warned);
        for (const TestResult& t : fit.tests) EXPECT_GE(t.statistic, 0.0) << name(t.test);
    }
}

TEST(GlobalOptimum, WarnsOfASecondModeAndSaysWhereItIs) {
    const DataSetFit fit = analyse_data_set("modes", two_curves(0.01, 0.5, 0.0005, 0.002), {});
    ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
    std::string warning;
    for (const std::string& w : fit.warnings)
        if (w.starts_with("model 2's likelihood has a second maximum")) warning = w;
    // The second mode is the 13C series' own: its likelihood there, found by
    // a search near it.
    ProfileLikelihood likelihood(two_curves(0.01, 0.5, 0.0005, 0.002));
    const auto at_k = [&](double log_k) {
        const double k = std::exp(log_k);
        return golden_section_maximum([&](double b) { return likelihood.at(LinkedModel::two_variances, b, k).log_lik; },
                                      0.0, 0.4, 1.0E-12)
            .value;
    };
    const IntervalMaximum second = golden_section_maximum(at_k, std::log(0.3), std::log(0.8), 1.0E-9);
    const std::string expected_start = "model 2's likelihood has a second maximum at K = 0.4818";
    EXPECT_EQ(warning.substr(0, expected_start.size()), expected_start) << warning;
    char log_lik[64];
    std::snprintf(log_lik, sizeof log_lik, "(log-likelihood %.6f, ", second.value);
    EXPECT_NE(warning.find(log_lik), std::string::npos) << warning << " beside " << log_lik;
    EXPECT_NE(warning.find(", 1.65 below the highest): the data barely choose between the two"), std::string::npos)
        << warning;
}

// Series whose best curve is a limit of K: the 13C series flat at every
// positive concentration (K -> 0), or straight (K -> infinity). The limit is
// then a model of its own, with f = B or f = beta c, fitted here by least
// squares written out.
struct LimitCase {
    const char* what;
    std::vector<Observation> data;
    const char* warning;
    bool model1_at_limit;  // model 2 is
};

std::vector<LimitCase> limit_cases() {
    std::vector<Observation> flat, straight;
    for (std::size_t i = 0; i < 8; ++i) {
        const double c = conc[i];
        flat.push_back({c, 0.85 + 0.004 * wobble[i], carbon12});
        flat.push_back({c, 0.15 + 0.002 * wobble[i + 8], carbon13});
        straight.push_back({c, 1.0 - 0.2 * c + 0.004 * wobble[i + 3], carbon12});
        straight.push_back({c, 0.2 * c + 0.002 * wobble[(i + 11) % 16], carbon13});
    }
    return {{"K -> 0", flat, "K runs to 0", false}, {"K -> infinity", straight, "K runs to infinity", true}};
}

// The limit's model 1 in closed form, and its model 2 by golden section over
// its one parameter: f = B u(c), u = 1 for c > 0 (K -> 0) or u = c.
struct LimitLikelihoods {
    double model1, model2;
};

LimitLikelihoods limit_likelihoods(const std::vector<Observation>& data, bool zero) {
    std::vector<double> u12, r12, u13, r13;
    for (const Observation& o : data) {
        const double u = zero ? (o.conc > 0.0 ? 1.0 : 0.0) : o.conc;
        (o.carbon_type == carbon12 ? u12 : u13).push_back(u);
        (o.carbon_type == carbon12 ? r12 : r13).push_back(o.rate);
    }
    const double n12 = static_cast<double>(r12.size()), n13 = static_cast<double>(r13.size());
    double mu = 0.0, mr = 0.0;
    for (std::size_t i = 0; i < r12.size(); ++i) {
        mu += u12[i] / n12;
        mr += r12[i] / n12;
    }
    const auto sums = [&](double b, double& s12, double& s13) {
        s12 = s13 = 0.0;
        for (std::size_t i = 0; i < r12.size(); ++i) {
            const double e = (r12[i] - mr) + b * (u12[i] - mu);
            s12 += e * e;
        }
        for (std::size_t j = 0; j < r13.size(); ++j) s13 += (r13[j] - b * u13[j]) * (r13[j] - b * u13[j]);
    };
    const auto series = [](double n, double s) { return -(n / 2.0) * (std::log(2.0 * M_PI * s / n) + 1.0); };
    double hh = 0.0, he = 0.0, gg = 0.0, gr = 0.0;
    for (std::size_t i = 0; i < r12.size(); ++i) {
        hh += (u12[i] - mu) * (u12[i] - mu);
        he += (u12[i] - mu) * (r12[i] - mr);
    }
    for (std::size_t j = 0; j < r13.size(); ++j) {
        gg += u13[j] * u13[j];
        gr += u13[j] * r13[j];
    }
    double s12 = 0.0, s13 = 0.0;
    sums((gr - he) / (hh + gg), s12, s13);
    LimitLikelihoods out{series(n12 + n13, s12 + s13), 0.0};
    const double b13 = gr / gg;
    out.model2 = golden_section_maximum(
                     [&](double b) {
                         sums(b, s12, s13);
                         return series(n12, s12) + series(n13, s13);
                     },
                     0.5 * b13, 1.5 * b13, 1.0E-13)
                     .value;
    return out;
}

// Fits the reference's brute force once beat:
// - both series flat from the smallest concentration on: model 3's profile
//   rises above its limit K -> 0 by 1.2E-8 and peaks at K = 3.7E-5, below the
//   scan's lower end (10 e^-12 = 6.1E-5);
// - four 12C observations fitted to 1.1E-10 of their sum of squares: model
//   2's peak in ln K is narrower than the differences that gave Newton's
//   steps their second derivatives (3.4E-7 short).
TEST(GlobalOptimum, AgreesWithTheBruteForceWhereItOnceFellShort) {
    struct Case {
        reference::SetKind kind;
        int index;
        std::uint64_t seed;
        reference::Model model;
    };
    for (const Case& c : {Case{reference::SetKind::k_below_range, 530, 91273, reference::Model::linear_total},
                          Case{reference::SetKind::n12_four, 669, 62681, reference::Model::two_variances}}) {
        const reference::GeneratedSet set = reference::generate_set(c.kind, c.index, c.seed);
        SCOPED_TRACE(set.name);
        const std::vector<Observation> data = observations_of(set);
        const DataSetFit fit = analyse_data_set(set.name, data, {});
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        const reference::Supremum ref = reference::model_supremum(reference::split_series(set.observations), c.model);
        const double fitted = c.model == reference::Model::linear_total ? fit.model3->log_lik : fit.model2->log_lik;
        EXPECT_GE(fitted, ref.log_lik - 1.0E-12 * std::fabs(ref.log_lik));
        if (c.model == reference::Model::linear_total) {
            EXPECT_FALSE(fit.model3->k_limit);
            EXPECT_LT(fit.model3->parameters.k, 10.0 * std::exp(-12.0));
        }
    }
}

TEST(GlobalOptimum, ReportsTheLimitsSupremumExactly) {
    for (const LimitCase& c : limit_cases()) {
        SCOPED_TRACE(c.what);
        const DataSetFit fit = analyse_data_set("limit", c.data, {});
        ASSERT_FALSE(fit.failed()) << fit.error.value_or("");
        EXPECT_TRUE(has_warning_starting(fit, c.warning));
        EXPECT_TRUE(std::isnan(fit.estimates->terms[Term::K].std_error));
        const LimitLikelihoods limit = limit_likelihoods(c.data, std::string(c.what) == "K -> 0");
        EXPECT_NEAR(fit.model2->log_lik, limit.model2, 1.0E-9);
        if (c.model1_at_limit)
            EXPECT_NEAR(fit.model1->log_lik, limit.model1, 1.0E-11);
        else
            EXPECT_GT(fit.model1->log_lik, limit.model1);
        EXPECT_TRUE(fit.model1->converged && fit.model2->converged);
        for (const TestResult& t : fit.tests) EXPECT_GE(t.statistic, 0.0) << name(t.test);
    }
}

}  // namespace
}  // namespace tarnek::testing

namespace tarnek::testing {
namespace {

// The search is over ln K with the data scaled first: concentrations and
// rates scaled by powers of ten give the same fits up to scale, the same
// modes and the same limits.
TEST(GlobalOptimum, DoesNotDependOnTheScaleOfTheData) {
    std::vector<std::pair<const char*, std::vector<Observation>>> sets{
        {"two modes", two_curves(0.01, 0.5, 0.0005, 0.002)}};
    for (const LimitCase& c : limit_cases()) sets.emplace_back(c.what, c.data);
    for (const auto& [what, data] : sets) {
        for (const auto& [conc_factor, rate_factor] : {std::pair{1.0E3, 1.0E-6}, std::pair{1.0E-4, 1.0E5}}) {
            SCOPED_TRACE(std::string(what) + " conc x " + std::to_string(conc_factor));
            std::vector<Observation> scaled = data;
            for (Observation& o : scaled) {
                o.conc *= conc_factor;
                o.rate *= rate_factor;
            }
            const DataSetFit plain = analyse_data_set("plain", data, {});
            const DataSetFit big = analyse_data_set("scaled", scaled, {});
            ASSERT_FALSE(big.failed()) << big.error.value_or("");
            const double shift = -static_cast<double>(data.size()) * std::log(rate_factor);
            EXPECT_NEAR(big.model1->log_lik - plain.model1->log_lik, shift, 1.0E-8);
            EXPECT_NEAR(big.model2->log_lik - plain.model2->log_lik, shift, 1.0E-8);
            EXPECT_NEAR(big.model3->log_lik - plain.model3->log_lik, shift, 1.0E-8);
            const Model2Fit& p = *plain.model2;
            const Model2Fit& q = *big.model2;
            EXPECT_EQ(q.k_limit, p.k_limit);
            if (p.k_limit == KLimit::infinity) {
                EXPECT_NEAR(q.initial_slope / (p.initial_slope * rate_factor / conc_factor), 1.0, 1.0E-6);
            } else {
                EXPECT_NEAR(q.parameters.b / (p.parameters.b * rate_factor), 1.0, 1.0E-6);
                if (!p.k_limit) {
                    EXPECT_NEAR(q.parameters.k / (p.parameters.k * conc_factor), 1.0, 1.0E-6);
                }
            }
            ASSERT_EQ(big.warnings.size(), plain.warnings.size());
            for (std::size_t i = 0; i < big.warnings.size(); ++i)
                EXPECT_EQ(big.warnings[i].substr(0, 20), plain.warnings[i].substr(0, 20));
        }
    }
}

}  // namespace
}  // namespace tarnek::testing
