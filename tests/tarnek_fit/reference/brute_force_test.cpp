#include "tarnek_fit/reference/brute_force.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/reference/generated_sets.hpp"

namespace tarnek::reference {
namespace {

constexpr double a_true = 20.0, b_true = 8.0, k_true = 30.0;
const std::vector<double> levels{0.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0};

// x with its projection on the columns removed (Gram-Schmidt, twice for accuracy).
std::vector<double> orthogonal_part(std::vector<double> x, std::vector<std::vector<double>> columns) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            for (int pass = 0; pass < 2; ++pass) {
                double d = 0.0, n = 0.0;
                for (std::size_t m = 0; m < x.size(); ++m)
                    d += columns[i][m] * columns[j][m], n += columns[j][m] * columns[j][m];
                for (std::size_t m = 0; m < x.size(); ++m) columns[i][m] -= d / n * columns[j][m];
            }
    }
    for (int pass = 0; pass < 2; ++pass)
        for (const std::vector<double>& q : columns) {
            double d = 0.0, n = 0.0;
            for (std::size_t m = 0; m < x.size(); ++m) d += q[m] * x[m], n += q[m] * q[m];
            for (std::size_t m = 0; m < x.size(); ++m) x[m] -= d / n * q[m];
        }
    return x;
}

// Exact rates of (A, B, K) plus errors orthogonal to every direction the
// means can move in: (A, B, K) is then a stationary point of each series'
// sum of squares, so of all three models, and with errors this small the
// global optimum, with the sums of squares those of the errors.
struct StationarySet {
    TwoSeriesValues data;
    double s12 = 0.0, s13 = 0.0;
};

StationarySet stationary_set(double size12, double size13) {
    StationarySet out;
    std::vector<double> g, dk, pattern12, pattern13;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double c = levels[i];
        g.push_back(c / (k_true + c));
        dk.push_back(c / ((k_true + c) * (k_true + c)));
        pattern12.push_back(std::sin(1.7 * i + 0.3));
        pattern13.push_back(std::cos(2.3 * i + 0.1));
    }
    const std::vector<double> ones(levels.size(), 1.0);
    std::vector<double> e12 = orthogonal_part(pattern12, {ones, levels, g, dk});
    std::vector<double> e13 = orthogonal_part(pattern13, {g, dk});
    for (double& e : e12) e *= size12;
    for (double& e : e13) e *= size13;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        out.data.c12.conc.push_back(levels[i]);
        out.data.c12.rate.push_back(a_true - b_true * g[i] + e12[i]);
        out.data.c13.conc.push_back(levels[i]);
        out.data.c13.rate.push_back(b_true * g[i] + e13[i]);
    }
    // The sums of squares of the rates as stored, from the exact means.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double d12 = out.data.c12.rate[i] - (a_true - b_true * g[i]);
        const double d13 = out.data.c13.rate[i] - b_true * g[i];
        out.s12 += d12 * d12;
        out.s13 += d13 * d13;
    }
    return out;
}

double series_terms(int n, double rss) { return -0.5 * n * (std::log(2.0 * std::numbers::pi * rss / n) + 1.0); }

TEST(BruteForce, FindsTheKnownOptimumOfEachModel) {
    const StationarySet set = stationary_set(1e-3, 3e-3);
    const int n = static_cast<int>(levels.size());
    struct Case {
        Model model;
        double expected;
    };
    const Case cases[] = {
        {Model::one_variance, series_terms(2 * n, set.s12 + set.s13)},
        {Model::two_variances, series_terms(n, set.s12) + series_terms(n, set.s13)},
        {Model::linear_total, series_terms(n, set.s12) + series_terms(n, set.s13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.model));
        const Supremum s = model_supremum(set.data, c.model);
        ASSERT_EQ(s.bound, Boundedness::finite);
        EXPECT_NEAR(s.log_lik, c.expected, 1e-10 * (std::fabs(c.expected) + 1.0));
        EXPECT_EQ(s.at.shape, Shape::finite_k);
        EXPECT_NEAR(s.at.k, k_true, 1e-5 * k_true);
        EXPECT_NEAR(s.at.t, b_true, 1e-5 * b_true);
    }
}

TEST(BruteForce, ProfilesMeetTheOptimumAtTheEstimatesAndFallAway) {
    const StationarySet set = stationary_set(1e-3, 3e-3);
    const double l_hat = model_supremum(set.data, Model::two_variances).log_lik;
    struct Case {
        HeldTerm term;
        double estimate;
    };
    const Case cases[] = {
        {HeldTerm::A, a_true}, {HeldTerm::B, b_true}, {HeldTerm::K, k_true}, {HeldTerm::P, 100.0 * b_true / a_true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.term));
        EXPECT_NEAR(profile_supremum(set.data, {c.term, c.estimate}).log_lik, l_hat, 1e-9 * (std::fabs(l_hat) + 1.0));
        for (double factor : {0.99, 1.01}) {
            const double away = profile_supremum(set.data, {c.term, c.estimate * factor}).log_lik;
            EXPECT_LT(away, l_hat - 1.0);
        }
    }
}

TEST(BruteForce, ASeriesFittedExactlyMakesItsOwnVarianceUnbounded) {
    struct Case {
        const char* what;
        std::vector<double> conc12;
        Model model;
        Boundedness expected;
    };
    const Case cases[] = {
        {"two 12C observations, model 2", {10.0, 100.0}, Model::two_variances, Boundedness::unbounded},
        {"two 12C observations, model 1", {10.0, 100.0}, Model::one_variance, Boundedness::finite},
        {"three 12C observations, model 3", {1.0, 10.0, 100.0}, Model::linear_total, Boundedness::unbounded},
        {"four 12C observations, model 3", {1.0, 10.0, 100.0, 1000.0}, Model::linear_total, Boundedness::unbounded},
        {"five 12C observations, model 3", {1.0, 10.0, 30.0, 100.0, 1000.0}, Model::linear_total, Boundedness::finite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoSeriesValues data;
        for (std::size_t i = 0; i < c.conc12.size(); ++i) {
            data.c12.conc.push_back(c.conc12[i]);
            data.c12.rate.push_back(20.0 - 8.0 * c.conc12[i] / (30.0 + c.conc12[i]) + 0.1 * std::sin(3.0 * i));
        }
        for (std::size_t i = 0; i < levels.size(); ++i) {
            data.c13.conc.push_back(levels[i]);
            data.c13.rate.push_back(8.0 * levels[i] / (30.0 + levels[i]) + 0.1 * std::cos(2.0 * i));
        }
        EXPECT_EQ(model_supremum(data, c.model).bound, c.expected);
    }
}

// Series more curved than any curve (K -> 0) or less (K -> infinity): the
// supremum lies at that edge, and the edge's model beats every finite K.
TEST(BruteForce, TheEdgesOfKAreModelsOfTheirOwn) {
    struct Case {
        const char* what;
        double (*rate13)(double);
        Shape expected;
    };
    const Case cases[] = {
        {"a falling plateau", [](double c) { return c > 0.0 ? 8.0 - 0.001 * c : 0.0; }, Shape::k_to_zero},
        {"a rising parabola", [](double c) { return 0.01 * c + 1e-5 * c * c; }, Shape::k_to_infinity_linear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoSeriesValues data;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const double r = c.rate13(levels[i]);
            data.c12.conc.push_back(levels[i]);
            data.c12.rate.push_back(20.0 - r + 0.01 * std::sin(1.3 * i));
            data.c13.conc.push_back(levels[i]);
            data.c13.rate.push_back(r + 0.01 * std::cos(1.9 * i));
        }
        for (Model model : {Model::one_variance, Model::two_variances}) {
            const Supremum s = model_supremum(data, model);
            ASSERT_EQ(s.bound, Boundedness::finite);
            EXPECT_EQ(s.at.shape, c.expected);
            const Supremum edge = shape_supremum(data, FitProblem{model, std::nullopt}, c.expected, 0.0);
            EXPECT_DOUBLE_EQ(s.log_lik, edge.log_lik);
            for (double k : {1e-6, 1e-3, 1.0, 1e3, 1e6})
                EXPECT_LE(shape_supremum(data, FitProblem{model, std::nullopt}, Shape::finite_k, k).log_lik,
                          edge.log_lik);
        }
    }
}

// Data whose supremum is the straight line f = beta c: any B or P, however
// large, is reached by K = B / beta, so their profiles stay at the supremum.
TEST(BruteForce, LargeHeldBOrPReachTheStraightLine) {
    TwoSeriesValues data;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double c = levels[i], r = 0.01 * c + 1e-5 * c * c;
        data.c12.conc.push_back(c);
        data.c12.rate.push_back(20.0 - r + 0.01 * std::sin(1.3 * i));
        data.c13.conc.push_back(c);
        data.c13.rate.push_back(r + 0.01 * std::cos(1.9 * i));
    }
    const double l_hat = model_supremum(data, Model::two_variances).log_lik;
    for (HeldTerm term : {HeldTerm::B, HeldTerm::P})
        for (double value : {1e8, 1e12}) {
            SCOPED_TRACE(value);
            EXPECT_NEAR(profile_supremum(data, {term, value}).log_lik, l_hat, 1e-4);
        }
}

TEST(GeneratedSets, AreFixedBySeedKindAndIndex) {
    for (SetKind kind : all_set_kinds) {
        const GeneratedSet a = generate_set(kind, 7, 42), again = generate_set(kind, 7, 42);
        const GeneratedSet other = generate_set(kind, 8, 42);
        EXPECT_EQ(a.name, std::string(name(kind)) + "-00007");
        ASSERT_EQ(a.observations.size(), again.observations.size());
        for (std::size_t i = 0; i < a.observations.size(); ++i)
            EXPECT_EQ(a.observations[i].rate, again.observations[i].rate);
        EXPECT_NE(a.observations[0].rate, other.observations[0].rate);
        EXPECT_EQ(set_kind_named(name(kind)), kind);
    }
}

}  // namespace
}  // namespace tarnek::reference
