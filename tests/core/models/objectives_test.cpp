/*
 * Checks the closed-form fits of the two carbon series and the three model objectives, which
 * weight logarithms of the fits' residual sums of squares. The parameters passed in are B and K;
 * the fits work out the total production themselves, as a constant or as a line in concentration.
 * Function pointers let one table drive all three models through the same checks. Degenerate data
 * then show which logarithms report a fault, and that the reporter decides whether the run goes
 * on.
 */
#include "core/models/objectives.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "core/models/series_fits.hpp"
#include "support/memory_records.hpp"
#include "support/observation_sets.hpp"
#include "tarnek/run_time/run_ended.hpp"

namespace tarnek {
namespace {

using testing::RecordingFaults;
using testing::worked_example;

// The same data with an observation of another carbon type in the middle.
std::vector<Observation> worked_example_with_type14() {
    return {{0.05, 0.95, 12}, {0.20, 0.90, 12}, {0.30, 5.0, 14}, {0.50, 0.88, 12},
            {0.05, 0.07, 13}, {0.20, 0.11, 13}, {0.50, 0.14, 13}};
}

constexpr std::array<double, 2> example_params{0.15, 0.05};

using ObjectiveFn = void (*)(std::span<const Observation>, FaultReporter&, std::span<const double>, double&);

// All three objectives share one signature, so a test can loop over the models and use the name in
// its trace.
struct ModelCase {
    const char* name;
    ObjectiveFn objective;
    double six_observations;    // expected value on the worked example
    double seven_observations;  // the same with the type-14 observation
};

// Model 1 pools the sums: 6/2 * ln(s12 + s13) = 3 * ln(1.758264E-4) = -25.938. Model 2 keeps them
// apart: 3/2 * ln(s12) + 3/2 * ln(s13) = -28.613. Model 3 does the same with s12 from the linear
// fit. The type-14 observation raises the pooled weight to 7/2 and the 13C weight to 4/2, leaving
// the 12C weight at 3/2.
constexpr std::array<ModelCase, 3> model_cases{{
    {"model 1", objective_model1, -25.93804, -30.26105},
    {"model 2", objective_model2, -28.61259, -33.05591},
    {"model 3", objective_model3, -32.46001, -36.90333},
}};

double evaluate(ObjectiveFn objective, std::span<const Observation> data, FaultReporter& faults,
                std::span<const double> params) {
    // An objective that failed to write its result would leave the not-a-number, which fails each
    // comparison by value.
    double value = std::numeric_limits<double>::quiet_NaN();
    objective(data, faults, params, value);
    return value;
}

TEST(SeriesFits, WorkedExampleClosedFormValues) {
    const std::vector<Observation> data = worked_example();
    const ConstantTotalFit constant = fit_constant_total(data, 0.15, 0.05);
    EXPECT_EQ(constant.n12, 3);
    EXPECT_NEAR(constant.a_hat, 1.0204545, 1e-7);
    EXPECT_NEAR(constant.s12, 3.76033e-5, 1e-10);
    EXPECT_NEAR(constant.s13, 1.382231e-4, 1e-10);

    // The line is fitted to the 12C totals 1.025, 1.02 and 1.01636 against concentrations 0.05,
    // 0.20 and 0.50. Around the means the cross products sum to -0.00190909 and the squares to
    // 0.105, so the slope is -0.0181818 and the line meets zero concentration at 1.0204545 + 0.25
    // * 0.0181818 = 1.025.
    const LinearTotalFit linear = fit_linear_total(data, 0.15, 0.05);
    EXPECT_EQ(linear.n12, 3);
    EXPECT_NEAR(linear.intercept, 1.025, 1e-9);
    EXPECT_NEAR(linear.slope, -0.0181818, 1e-7);
    EXPECT_NEAR(linear.s12, 2.89256e-6, 1e-11);
    // The 13C series has the same residuals in every model.
    EXPECT_EQ(linear.s13, constant.s13);
}

// The type-14 observation sits inside the 12C series, so a loop that stopped at the first foreign
// type would lose the third 12C value. The fits ignore it altogether; its effect on the objectives
// comes through their observation count.
TEST(SeriesFits, OtherCarbonTypeEntersNoSum) {
    const std::vector<Observation> six = worked_example();
    const std::vector<Observation> seven = worked_example_with_type14();

    const ConstantTotalFit c6 = fit_constant_total(six, 0.15, 0.05);
    const ConstantTotalFit c7 = fit_constant_total(seven, 0.15, 0.05);
    EXPECT_EQ(c7.n12, c6.n12);
    EXPECT_EQ(c7.a_hat, c6.a_hat);
    EXPECT_EQ(c7.s12, c6.s12);
    EXPECT_EQ(c7.s13, c6.s13);

    const LinearTotalFit l6 = fit_linear_total(six, 0.15, 0.05);
    const LinearTotalFit l7 = fit_linear_total(seven, 0.15, 0.05);
    EXPECT_EQ(l7.n12, l6.n12);
    EXPECT_EQ(l7.intercept, l6.intercept);
    EXPECT_EQ(l7.slope, l6.slope);
    EXPECT_EQ(l7.s12, l6.s12);
    EXPECT_EQ(l7.s13, l6.s13);
}

TEST(Objectives, WorkedExampleValues) {
    for (const ModelCase& c : model_cases) {
        SCOPED_TRACE(c.name);
        RecordingFaults faults;
        EXPECT_NEAR(evaluate(c.objective, worked_example(), faults, example_params), c.six_observations, 5e-6);
        // The type-14 observation counts in n_obs (and in the 13C term's count).
        EXPECT_NEAR(evaluate(c.objective, worked_example_with_type14(), faults, example_params), c.seven_observations,
                    5e-6);
        EXPECT_TRUE(faults.faults.empty());
    }
}

// An optimiser may call an objective many times, so no result may depend on earlier calls.
// Evaluating every model at another point in between would expose state kept from call to call or
// shared among models; hence exact equality, not a tolerance.
TEST(Objectives, RepeatedAndInterleavedCallsGiveTheSameValue) {
    const std::vector<Observation> data = worked_example_with_type14();
    constexpr std::array<double, 2> elsewhere{0.4, 0.9};
    for (const ModelCase& c : model_cases) {
        SCOPED_TRACE(c.name);
        RecordingFaults faults;
        const double first = evaluate(c.objective, data, faults, example_params);
        EXPECT_EQ(evaluate(c.objective, data, faults, example_params), first);
        for (const ModelCase& other : model_cases) evaluate(other.objective, data, faults, elsewhere);
        EXPECT_EQ(evaluate(c.objective, data, faults, example_params), first);
    }
}

// A longer parameter vector is allowed; its extra entries must not change even the last bit.
TEST(Objectives, OnlyFirstTwoParametersAreRead) {
    constexpr std::array<double, 4> longer{0.15, 0.05, 123.0, -7.0};
    for (const ModelCase& c : model_cases) {
        SCOPED_TRACE(c.name);
        RecordingFaults faults;
        EXPECT_EQ(evaluate(c.objective, worked_example(), faults, longer),
                  evaluate(c.objective, worked_example(), faults, example_params));
    }
}

// Data sets where a logarithm may meet zero or a not-a-number.
struct DegenerateCase {
    const char* name;
    std::vector<Observation> data;
    std::array<double, 2> params;
    ObjectiveFn objective;
    // A count, not a flag, so a model that faulted in both of its logarithms would be told from
    // one that faulted once.
    std::size_t log_faults;  // 4/37 raised by one evaluation
};

const std::vector<Observation> only_13c = {{0.05, 0.07, 13}, {0.20, 0.11, 13}, {0.50, 0.14, 13}};
const std::vector<Observation> only_12c = {{0.05, 0.95, 12}, {0.20, 0.90, 12}, {0.50, 0.88, 12}};
// K + conc = 0 at the first observation of each series: the 12C sum becomes a
// not-a-number (its logarithm faults), the 13C sum infinite (its logarithm does not).
constexpr std::array<double, 2> pole_params{0.15, -0.05};

// A missing series has a residual sum of 0. Model 1 adds the other series before its single
// logarithm, so nothing faults; models 2 and 3 take a logarithm per series and fault once on the
// zero. At the pole, model 1's sum is not-a-number plus infinity, hence not-a-number, and faults
// once too.
TEST(Objectives, EmptySeriesAndPoles) {
    const std::array<DegenerateCase, 9> cases{{
        {"no 12C, model 1", only_13c, example_params, objective_model1, 0},
        {"no 12C, model 2", only_13c, example_params, objective_model2, 1},
        {"no 12C, model 3", only_13c, example_params, objective_model3, 1},
        {"no 13C, model 1", only_12c, example_params, objective_model1, 0},
        {"no 13C, model 2", only_12c, example_params, objective_model2, 1},
        {"no 13C, model 3", only_12c, example_params, objective_model3, 1},
        {"pole, model 1", worked_example(), pole_params, objective_model1, 1},
        {"pole, model 2", worked_example(), pole_params, objective_model2, 1},
        {"pole, model 3", worked_example(), pole_params, objective_model3, 1},
    }};
    for (const DegenerateCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFaults faults;
        const double value = evaluate(c.objective, c.data, faults, c.params);
        // The assertion stops the test on a wrong count, before the loop below could pass on an
        // empty list.
        ASSERT_EQ(faults.faults.size(), c.log_faults);
        for (const Fault& f : faults.faults) {
            EXPECT_EQ(f.fault_class, FaultClass::floating_point_domain);
            EXPECT_EQ(f.subclass, 37);
        }
        // A faulting logarithm gives 0 when the run goes on, so no not-a-number
        // reaches the value.
        EXPECT_FALSE(std::isnan(value));
    }
}

TEST(Objectives, WithoutA12CSeriesModel1IsTheSharedVarianceOf13C) {
    RecordingFaults faults;
    const ConstantTotalFit fit = fit_constant_total(only_13c, 0.15, 0.05);
    EXPECT_TRUE(std::isnan(fit.a_hat));
    EXPECT_EQ(fit.s12, 0.0);
    // With s12 exactly 0 the pooled sum is s13 itself, and the weight is 3/2, so the two sides can
    // be compared exactly.
    EXPECT_EQ(evaluate(objective_model1, only_13c, faults, example_params), std::log(fit.s13) * 1.5);
    EXPECT_TRUE(faults.faults.empty());
}

// The 12C logarithm is finite here; it is the empty 13C series, with its sum of 0, that faults.
TEST(Objectives, LogarithmFaultCanEndTheRun) {
    RecordingFaults faults;
    // With this flag off, the reported fault leaves the objective as a RunEnded exception instead
    // of letting the logarithm give 0.
    faults.continue_run = false;
    double value = 0.0;
    try {
        objective_model2(only_12c, faults, example_params, value);
        // Reached when the objective returns normally. FAIL returns from the test rather than
        // throwing, so the handler below does not swallow it.
        FAIL() << "the run should have ended";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.exit_status, 4);
    }
}

}  // namespace
}  // namespace tarnek
