// The simplex search through minimise: the whole sequence of evaluations on a
// bowl, each branch of an iteration on scripted values, the convergence test,
// the report settings and the argument checks.

#include <array>
#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/minimiser/minimise.hpp"
#include "minimiser_fixture.hpp"

namespace tarnek::testing {
namespace {

double bowl(std::span<const double> p) {
    const double dx = p[0] - 1.0;
    const double dy = p[1] - 2.0;
    return dx * dx + 2.0 * (dy * dy);
}

// A short search: a test every two iterations, a coarse tolerance and no
// surface fit.
constexpr MinimiserSettings search_only{.max_evals = 1000,
                                        .print_every = -1,
                                        .stop_tol = 1.0E-3,
                                        .check_every = 2,
                                        .fit_quadratic = false,
                                        .min_rise = 1.0E-6};

MinimiserResult run(const std::vector<double>& start, const std::vector<double>& step, const Objective& objective,
                    const MinimiserSettings& s, MemoryReport& report) {
    return minimise(objective, start, step, s, &report.observer);
}

// The bowl (x - 1)^2 + 2 (y - 2)^2 from (3, 0) with steps 1, a test every two
// iterations and stop_tol 1.0E-3: every evaluation, in order. The first six
// were worked by hand: the reflection (2, 1) beats the best vertex, so the
// expansion (1, 1.5) is tried and kept; (1, 2.5) ties the best value and is
// kept as better than another vertex; (-1, 3) equals the largest value, so it
// replaces the worst vertex and is contracted from there to (0, 2.5).
const std::vector<Evaluation> bowl_trace = {
    {{3.0, 0.0}, 12.0},
    {{4.0, 0.0}, 17.0},
    {{3.0, 1.0}, 6.0},
    {{2.0, 1.0}, 3.0},
    {{1.0, 1.5}, 0.5},  // expanded, kept
    {{1.0, 2.5}, 0.5},  // reflected, kept
    {{-1.0, 3.0}, 6.0},
    {{0.0, 2.5}, 1.5},  // contracted, kept
    {{2.0, 1.5}, 1.5},
    {{1.5, 1.75}, 0.375},  // contracted, kept
    {{1.5, 0.75}, 3.375},
    {{1.125, 2.0625}, 0.0234375},  // contracted, kept
    {{1.625, 2.3125}, 0.5859375},
    {{1.15625, 1.703125}, 0.20068359375},  // contracted, kept
    {{0.78125, 2.015625}, 0.04833984375},  // reflected, kept
    {{0.75, 2.375}, 0.34375},
    {{1.0546875, 1.87109375}, 0.036224365234375},  // contracted, kept
    {{1.3984375, 1.91796875}, 0.172210693359375},
    {{0.935546875, 1.9912109375}, 0.0043087005615234375},  // contracted, kept
    {{1.005859375, 2.1826171875}, 0.06673240661621094},
    {{1.04248046875, 1.948974609375}, 0.007011771202087402},  // contracted, kept
    {{0.85302734375, 1.877685546875}, 0.05152261257171631},
    {{1.0570068359375, 2.01629638671875}, 0.0037809237837791443},  // contracted, kept
    {{0.9500732421875, 2.05853271484375}, 0.009344838559627533},
    {{1.019378662109375, 1.9763641357421875}, 0.0014928407035768032},  // contracted, kept
    {{1.140838623046875, 2.0014495849609375}, 0.019839720334857702},
    {{0.9868698120117188, 1.9937705993652344}, 0.00025001270114444196},  // contracted, kept
    {{0.9492416381835938, 1.9538383483886719}, 0.006838207453256473},
    {{1.0300655364990234, 2.0006818771362305}, 0.0009048663978319382},   // contracted, kept
    {{1.0121046702067058, 1.9902722040812175}, 0.00033578306768807317},  // centroid at a passing test
    {{0.9975566864013672, 2.0180883407592773}, 0.0006603459241887322},   // reflected, kept
    {{0.9543609619140625, 2.0111770629882812}, 0.002332775271497667},
    {{1.0111393928527832, 2.003305673599243}, 0.00014594102901810402},   // contracted, kept
    {{0.9985219637552897, 2.0050548712412515}, 5.3288037671939944e-05},  // centroid at a passing test
};

TEST(SimplexSearch, BowlTraceIsEveryEvaluationInOrder) {
    RecordedObjective bowl_calls(bowl);
    MemoryReport report;
    const MinimiserResult out = run({3.0, 0.0}, {1.0, 1.0}, bowl_calls.objective(), search_only, report);

    ASSERT_EQ(bowl_calls.calls.size(), bowl_trace.size());
    for (std::size_t i = 0; i < bowl_trace.size(); ++i) {
        SCOPED_TRACE("evaluation " + std::to_string(i + 1));
        EXPECT_EQ(bowl_calls.calls[i].point, bowl_trace[i].point);
        EXPECT_EQ(bowl_calls.calls[i].value, bowl_trace[i].value);
    }
    // The centroid of the final simplex and its value are returned.
    EXPECT_EQ(out.end, MinimiserEnd::converged);
    EXPECT_EQ(out.point, bowl_trace.back().point);
    EXPECT_EQ(out.minimum, bowl_trace.back().value);
    EXPECT_EQ(out.evaluations, static_cast<int>(bowl_trace.size()));
    EXPECT_EQ(out.surface_evaluations, 0);
    EXPECT_TRUE(out.covariance.empty());
    EXPECT_TRUE(report.records().empty());
}

// One iteration from the simplex (0, 0), (1, 0), (0, 1) on scripted values;
// the evaluation limit then ends the search at the first test, so the
// centroid evaluated last shows the simplex the iteration left.
struct IterationCase {
    const char* name;
    std::vector<double> values;                  // the initial three, then the iteration's
    std::vector<std::vector<double>> iteration;  // the points evaluated by the iteration
    std::vector<double> centroid;
};

// gtest shows a case by its name, not by a dump of its bytes.
void PrintTo(const IterationCase& c, std::ostream* out) { *out << c.name; }

class SimplexIteration : public ::testing::TestWithParam<IterationCase> {};

TEST_P(SimplexIteration, EvaluatesAndReplacesAsTheValuesDecide) {
    const IterationCase& c = GetParam();
    RecordedObjective scripted(scripted_values(c.values));
    MemoryReport report;
    MinimiserSettings s = search_only;
    s.check_every = 1;
    s.max_evals = static_cast<int>(3 + c.iteration.size()) - 1;
    const MinimiserResult out = run({0.0, 0.0}, {1.0, 1.0}, scripted.objective(), s, report);

    std::vector<std::vector<double>> points;
    for (const Evaluation& e : scripted.calls) points.push_back(e.point);
    std::vector<std::vector<double>> expected = {{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
    expected.insert(expected.end(), c.iteration.begin(), c.iteration.end());
    expected.push_back(c.centroid);
    EXPECT_EQ(points, expected);
    EXPECT_EQ(out.end, MinimiserEnd::evaluation_limit_passed);
    EXPECT_EQ(out.point, c.centroid);
}

INSTANTIATE_TEST_SUITE_P(
    Branches, SimplexIteration,
    ::testing::Values(
        // Vertex 1 is worst (3) and vertex 3 best (1); centroid (0.5, 0.5).
        IterationCase{"ExpansionKept", {3, 2, 1, 0, 0.5}, {{1, 1}, {1.5, 1.5}}, {(1.5 + 1.0) / 3.0, (1.5 + 1.0) / 3.0}},
        IterationCase{"ExpansionEqualToSmallestNotKept",
                      {3, 2, 1, 0, 1},
                      {{1, 1}, {1.5, 1.5}},
                      {(1.0 + 1.0) / 3.0, (1.0 + 1.0) / 3.0}},
        IterationCase{
            "ReflectionEqualToSmallestIsNoExpansion", {3, 2, 1, 1}, {{1, 1}}, {(1.0 + 1.0) / 3.0, (1.0 + 1.0) / 3.0}},
        IterationCase{"ReflectionBelowLargestReplacesAndContracts",
                      {3, 2, 1, 2.5, 2.5},
                      {{1, 1}, {0.75, 0.75}},
                      {(0.75 + 1.0) / 3.0, (0.75 + 1.0) / 3.0}},
        IterationCase{"ContractionEqualToLargestKept",
                      {3, 2, 1, 4, 3},
                      {{1, 1}, {0.25, 0.25}},
                      {(0.25 + 1.0) / 3.0, (0.25 + 1.0) / 3.0}},
        // Shrinking towards vertex 3 re-evaluates vertices 1 and 2.
        IterationCase{"ContractionAboveLargestShrinks",
                      {3, 2, 1, 4, 3.5},
                      {{1, 1}, {0.25, 0.25}, {0, 0.5}, {0.5, 0.5}},
                      {(0.0 + 0.5) / 3.0, ((0.5 + 0.5) + 1.0) / 3.0}},
        // Vertices 1 and 2 share the largest value: vertex 1 is the worst.
        IterationCase{
            "TiedLargestKeepsLowerVertexAsWorst", {3, 3, 1, 2}, {{1, 1}}, {(1.0 + 1.0) / 3.0, (1.0 + 1.0) / 3.0}},
        // Vertices 1 and 3 share the smallest value: the shrink goes to vertex 1.
        IterationCase{"TiedSmallestKeepsLowerVertexAsBest",
                      {1, 3, 1, 5, 4},
                      {{-1, 1}, {0.5, 0.25}, {0.5, 0}, {0, 0.5}},
                      {0.5 / 3.0, 0.5 / 3.0}}),
    [](const ::testing::TestParamInfo<IterationCase>& case_info) { return std::string(case_info.param.name); });

// Evaluation numbers shown by the progress records.
std::vector<int> progress_numbers(const std::vector<std::string>& records) {
    std::vector<int> numbers;
    for (const std::string& r : records) {
        if (r.size() < 6 || r[4] != ' ' || r[5] != ' ') continue;
        const std::string count = r.substr(0, 4);
        if (count.find_first_not_of(' ') == std::string::npos) continue;
        if (count.find_first_not_of(" 0123456789") != std::string::npos) continue;
        numbers.push_back(std::stoi(count));
    }
    return numbers;
}

TEST(SimplexReport, PrintEveryThreeShowsEveryInitialVertexThenEachThirdEvaluation) {
    RecordedObjective bowl_calls(bowl);
    MemoryReport report;
    MinimiserSettings s = search_only;
    s.print_every = 3;
    run({3.0, 0.0}, {1.0, 1.0}, bowl_calls.objective(), s, report);

    ASSERT_FALSE(report.records().empty());
    EXPECT_EQ(report.records()[0], " PROGRESS REPORT EVERY   3 FUNCTION EVALUATIONS");
    // 1 to 3 are the starting simplex; 30 is a centroid evaluation.
    std::vector<int> expected = {1, 2, 3};
    for (int n = 6; n <= 33; n += 3) expected.push_back(n);
    EXPECT_EQ(progress_numbers(report.records()), expected);
    EXPECT_EQ(report.count("EVIDENCE OF CONVERGENCE"), 2U);
    EXPECT_EQ(report.count(" MINIMUM FOUND AFTER   34 FUNCTION EVALUATIONS"), 1U);
}

TEST(SimplexReport, PrintEveryZeroWritesOnlyTheBlocks) {
    RecordedObjective bowl_calls(bowl);
    MemoryReport report;
    MinimiserSettings s = search_only;
    s.print_every = 0;
    run({3.0, 0.0}, {1.0, 1.0}, bowl_calls.objective(), s, report);

    EXPECT_EQ(report.count("PROGRESS REPORT"), 0U);
    EXPECT_TRUE(progress_numbers(report.records()).empty());
    // Two evidence blocks (the second test converges), then the result block.
    const std::size_t result = report.find(" MINIMUM FOUND AFTER   34 FUNCTION EVALUATIONS");
    ASSERT_LT(result, report.records().size());
    EXPECT_EQ(report.count(" EVIDENCE OF CONVERGENCE"), 2U);
    EXPECT_EQ(report.count(" CENTROID OF LAST SIMPLEX ="), 2U);
    EXPECT_EQ(report.count(" FUNCTION VALUE AT CENTROID ="), 2U);
    EXPECT_LT(report.find(" FUNCTION VALUE AT CENTROID ="), result);
    EXPECT_EQ(report.records()[result + 1], " MINIMUM AT");
    EXPECT_EQ(report.records().back().rfind(" FUNCTION VALUE AT MINIMUM =", 0), 0U);
}

TEST(SimplexReport, NegativePrintEveryWritesNothingEvenAtTheLimit) {
    for (const int max_evals : {1000, 5}) {
        RecordedObjective bowl_calls(bowl);
        MemoryReport report;
        MinimiserSettings s = search_only;
        s.max_evals = max_evals;
        s.fit_quadratic = true;
        run({3.0, 0.0}, {1.0, 1.0}, bowl_calls.objective(), s, report);
        EXPECT_TRUE(report.records().empty()) << "max_evals " << max_evals;
    }
}

// The first passing test comes after evaluation 29 of the bowl trace; with
// that as the limit the centroid evaluation passes it.
TEST(SimplexSearch, LimitMetExactlyAtAPassingTestEndsWithFaultOne) {
    RecordedObjective bowl_calls(bowl);
    MemoryReport report;
    MinimiserSettings s = search_only;
    s.max_evals = 29;
    s.print_every = 0;
    s.fit_quadratic = true;
    const MinimiserResult out = run({3.0, 0.0}, {1.0, 1.0}, bowl_calls.objective(), s, report);

    EXPECT_EQ(out.end, MinimiserEnd::evaluation_limit_passed);
    ASSERT_EQ(bowl_calls.calls.size(), 30U);
    EXPECT_EQ(out.point, bowl_trace[29].point);
    EXPECT_EQ(out.minimum, bowl_trace[29].value);
    EXPECT_EQ(out.evaluations, 30);
    EXPECT_TRUE(out.covariance.empty());
    ASSERT_EQ(report.records().size(), 5U);
    EXPECT_EQ(report.records()[0], " NO. OF FUNCTION EVALUATIONS EXCEEDS   29");
    EXPECT_EQ(report.records()[1].rfind(" RMS OF FUNCTION VALUES OF LAST SIMPLEX =", 0), 0U);
    EXPECT_EQ(report.records()[2], " CENTROID OF LAST SIMPLEX =");
    EXPECT_EQ(report.records()[4].rfind(" FUNCTION VALUE AT CENTROID =", 0), 0U);
}

// Until the limit is passed the test only looks at the spread: with a limit
// below the count a wide simplex still searches on.
TEST(SimplexSearch, LimitIsExaminedOnlyAtTests) {
    RecordedObjective bowl_calls(bowl);
    MemoryReport report;
    MinimiserSettings s = search_only;
    s.max_evals = 4;
    s.check_every = 3;
    const MinimiserResult out = run({3.0, 0.0}, {1.0, 1.0}, bowl_calls.objective(), s, report);
    // Three iterations (evaluations 4 to 8), then the centroid.
    EXPECT_EQ(out.end, MinimiserEnd::evaluation_limit_passed);
    ASSERT_EQ(bowl_calls.calls.size(), 9U);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(bowl_calls.calls[i].point, bowl_trace[i].point);
}

TEST(SimplexSearch, FixedParameterKeepsItsStartEverywhere) {
    const double fixed = 0.7;
    RecordedObjective calls([](std::span<const double> p) {
        const double dx = p[0] - 1.0;
        const double dz = p[2] + 1.0;
        return dx * dx + 3.0 * (dz * dz) + p[1];
    });
    MemoryReport report;
    MinimiserSettings s = search_only;
    s.stop_tol = 1.0E-8;
    const MinimiserResult out = run({0.0, fixed, 0.0}, {0.5, 0.0, 0.5}, calls.objective(), s, report);

    EXPECT_EQ(out.end, MinimiserEnd::converged);
    ASSERT_GT(calls.calls.size(), 3U);
    // Two varied parameters: a simplex of three vertices, whose centroids of
    // two vertices hold the fixed value exactly.
    EXPECT_EQ(calls.calls[1].point, (std::vector<double>{0.5, fixed, 0.0}));
    EXPECT_EQ(calls.calls[2].point, (std::vector<double>{0.0, fixed, 0.5}));
    for (const Evaluation& e : calls.calls) EXPECT_EQ(e.point[1], fixed);
    EXPECT_EQ(out.point[1], fixed);
    EXPECT_NEAR(out.point[0], 1.0, 1.0E-3);
    EXPECT_NEAR(out.point[2], -1.0, 1.0E-3);
}

TEST(SimplexSearch, FixedParameterKeepsItsStartExactlyBesideThreeVariedOnes) {
    const double fixed = 0.1;  // 0.1 + 0.1 + 0.1 divided by 3 is not 0.1
    RecordedObjective calls([](std::span<const double> p) {
        const double dx = p[0] - 1.0;
        const double dy = p[2] - 2.0;
        const double dz = p[3] + 1.0;
        return dx * dx + 2.0 * (dy * dy) + 3.0 * (dz * dz) + p[1];
    });
    MemoryReport report;
    const MinimiserResult out =
        run({0.0, fixed, 0.0, 0.0}, {0.5, 0.0, 0.5, 0.5}, calls.objective(), search_only, report);
    EXPECT_EQ(out.end, MinimiserEnd::converged);
    for (const Evaluation& e : calls.calls) ASSERT_EQ(e.point[1], fixed);
    EXPECT_EQ(out.point[1], fixed);
}

TEST(SimplexSearch, AllStepsZeroEvaluatesOnceAtTheStart) {
    RecordedObjective calls(bowl);
    MemoryReport report;
    MinimiserSettings s = search_only;
    s.print_every = 1;
    s.fit_quadratic = true;
    const MinimiserResult out = run({3.0, 0.0}, {0.0, 0.0}, calls.objective(), s, report);

    EXPECT_EQ(out.end, MinimiserEnd::nothing_varied);
    ASSERT_EQ(calls.calls.size(), 1U);
    EXPECT_EQ(out.point, (std::vector<double>{3.0, 0.0}));
    EXPECT_EQ(out.minimum, 12.0);
    EXPECT_EQ(out.evaluations, 1);
    ASSERT_EQ(report.records().size(), 2U);  // the header only
    EXPECT_EQ(report.records()[0], " PROGRESS REPORT EVERY   1 FUNCTION EVALUATIONS");
    EXPECT_EQ(report.records()[1], " EVAL.  FUNC.               PARAMETER VALUES");
}

// The start must hold 1 to max_params coordinates and the steps one per
// coordinate; check_every must be at least 1, and that fault wins over the
// other. Each end keeps its fault code of the console run's warning.
struct CheckCase {
    const char* name;
    std::size_t start_size;
    std::size_t step_size;
    int check_every;
    MinimiserEnd end;
    int fault_code;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class ArgumentChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ArgumentChecks, FailBeforeAnyEvaluationButAfterTheHeaderAndReturnTheStart) {
    const CheckCase& c = GetParam();
    RecordedObjective calls(bowl);
    MemoryReport report;
    std::vector<double> start(c.start_size);
    for (std::size_t i = 0; i < start.size(); ++i) start[i] = 3.0 - static_cast<double>(i);
    const std::vector<double> step(c.step_size, 1.0);
    MinimiserSettings s = search_only;
    s.print_every = 1;
    s.check_every = c.check_every;
    s.fit_quadratic = true;
    const MinimiserResult out = minimise(calls.objective(), start, step, s, &report.observer);

    EXPECT_EQ(out.end, c.end);
    EXPECT_EQ(fault_code(out.end), c.fault_code);
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_EQ(out.point, start);
    EXPECT_EQ(out.evaluations, 0);
    EXPECT_TRUE(out.covariance.empty());
    ASSERT_EQ(report.records().size(), 2U);
    EXPECT_EQ(report.records()[0], " PROGRESS REPORT EVERY   1 FUNCTION EVALUATIONS");
}

constexpr auto capacity = static_cast<std::size_t>(max_params);
constexpr MinimiserEnd bad_count = MinimiserEnd::invalid_parameter_count;
constexpr MinimiserEnd no_tests = MinimiserEnd::check_every_below_one;

INSTANTIATE_TEST_SUITE_P(
    Faults, ArgumentChecks,
    ::testing::Values(CheckCase{"NoParameters", 0, 0, 10, bad_count, 3},
                      CheckCase{"AboveTheCapacity", capacity + 1, capacity + 1, 10, bad_count, 3},
                      CheckCase{"FewerStepsThanCoordinates", 3, 2, 10, bad_count, 3},
                      CheckCase{"MoreStepsThanCoordinates", 2, 3, 10, bad_count, 3},
                      CheckCase{"StepsWithoutCoordinates", 0, 2, 10, bad_count, 3},
                      CheckCase{"NoTests", 2, 2, 0, no_tests, 4},
                      CheckCase{"NoParametersAndNoTests", 0, 0, 0, no_tests, 4},
                      CheckCase{"FewerStepsAndNegativeTests", 3, 2, -3, no_tests, 4},
                      CheckCase{"AboveTheCapacityAndNoTests", capacity + 1, capacity + 1, 0, no_tests, 4}),
    [](const ::testing::TestParamInfo<CheckCase>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace tarnek::testing
