// The formatted report only listens: a fit reporting every evaluation and the
// same fit with no observer return the same result, bit for bit, whether the
// fit succeeds or ends with a fault code.

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/minimiser/minimise.hpp"
#include "core/minimiser/minimiser_observer.hpp"
#include "minimiser_fixture.hpp"

namespace tarnek::testing {
namespace {

void expect_same_result(const MinimiserResult& observed, const MinimiserResult& unobserved) {
    EXPECT_EQ(observed.point, unobserved.point);
    EXPECT_EQ(observed.minimum, unobserved.minimum);
    EXPECT_EQ(observed.end, unobserved.end);
    EXPECT_EQ(observed.evaluations, unobserved.evaluations);
    EXPECT_EQ(observed.surface_evaluations, unobserved.surface_evaluations);
    EXPECT_EQ(observed.rank, unobserved.rank);
    EXPECT_EQ(observed.covariance, unobserved.covariance);
    EXPECT_EQ(observed.information, unobserved.information);
    EXPECT_EQ(observed.correlation, unobserved.correlation);
}

// A curved valley near (0.14, 0.04).
double valley(std::span<const double> p) {
    const double u = (p[0] - 0.14) * 100.0;
    const double v = (p[1] - 0.04) * 100.0 - 0.5 * u;
    return -90.0 + u * u + 3.0 * (v * v) + 0.1 * (u * u * v);
}

// Flat everywhere: the search converges at once, but no vertex can be pushed
// away from the minimum, so the surface fit gives up.
double plateau(std::span<const double>) { return 4.0; }

struct ObserverCase {
    const char* name;
    double (*function)(std::span<const double>);
    int max_evals;
    MinimiserEnd end;
};

TEST(MinimiserObserver, TheResultIsTheSameWithTheFormattedReportAndWithout) {
    const ObserverCase cases[] = {
        {"converges", valley, 50000, MinimiserEnd::converged},
        {"evaluation limit", valley, 40, MinimiserEnd::evaluation_limit_passed},
        {"no vertex pushed out", plateau, 50000, MinimiserEnd::vertex_not_pushed_out},
    };
    const std::vector<double> start{0.15, 0.05};
    const std::vector<double> step{1.0E-4, 1.0E-4};
    for (const ObserverCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MinimiserSettings settings{.max_evals = c.max_evals,
                                         .print_every = 1,
                                         .stop_tol = 1.0E-6,
                                         .check_every = 10,
                                         .fit_quadratic = true,
                                         .min_rise = 1.0E-6};
        const Objective objective = [&c](std::span<const double> p, double& value) { value = c.function(p); };
        MemoryReport report;
        const MinimiserResult observed = minimise(objective, start, step, settings, &report.observer);
        const MinimiserResult unobserved = minimise(objective, start, step, settings);
        EXPECT_EQ(observed.end, c.end);
        EXPECT_GT(report.count(" EVAL.  FUNC."), 0U) << "the report was written";
        expect_same_result(observed, unobserved);
    }
}

// Hears of the search's end only: every other stage goes to the observer's
// defaults, which do nothing.
class MinimumListener final : public MinimiserObserver {
public:
    void minimum_found(int n_evals, std::span<const double> minimum, double value) override {
        ++calls;
        evaluations = n_evals;
        point.assign(minimum.begin(), minimum.end());
        found = value;
    }

    int calls = 0;
    int evaluations = 0;
    std::vector<double> point;
    double found = 0.0;
};

TEST(MinimiserObserver, AnObserverOverridesOnlyWhatItUses) {
    const std::vector<double> start{0.15, 0.05};
    const std::vector<double> step{1.0E-4, 1.0E-4};
    const MinimiserSettings settings{.max_evals = 50000,
                                     .print_every = 1,
                                     .stop_tol = 1.0E-6,
                                     .check_every = 10,
                                     .fit_quadratic = false,
                                     .min_rise = 1.0E-6};
    const Objective objective = [](std::span<const double> p, double& value) { value = valley(p); };
    MinimumListener listener;
    const MinimiserResult observed = minimise(objective, start, step, settings, &listener);
    const MinimiserResult unobserved = minimise(objective, start, step, settings);

    EXPECT_EQ(observed.end, MinimiserEnd::converged);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.evaluations, observed.evaluations);
    EXPECT_EQ(listener.point, observed.point);  // without the surface fit, the search's centroid is the result
    EXPECT_EQ(listener.found, observed.minimum);
    expect_same_result(observed, unobserved);
}

}  // namespace
}  // namespace tarnek::testing
