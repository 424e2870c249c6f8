// Cost of one whole minimise call with the program's fit settings (steps
// 1.0E-4, stop_tol 1.0E-6, a test every 10 iterations, surface fit, min_rise
// 1.0E-6) on two-parameter objectives, the report going into a string. The
// argument is print_every: 1 writes the full report as the program does, -1
// nothing, which shows the share of the report in the cost.

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/faults/fault.hpp"
#include "core/minimiser/minimise.hpp"
#include "tarnek/minimiser_report/formatted_report.hpp"
#include "tarnek/record_format/format_writer.hpp"
#include "tarnek/record_format/record_sink.hpp"

namespace {

using namespace tarnek;

class NoFaultsExpected final : public FaultReporter {
public:
    void report_fault(const Fault&) override {}
};

// Appends each record and its line end, as the report file would hold it.
class StringSink final : public RecordSink {
public:
    void put_record(std::string_view record) override {
        text.append(record);
        text.append("\r\n");
    }
    std::string_view file_name() const override { return "output.txt"; }

    std::string text;
};

// A curved valley near (0.14, 0.04), of the size of the program's fits.
void valley(std::span<const double> p, double& value) {
    const double u = (p[0] - 0.14) * 100.0;
    const double v = (p[1] - 0.04) * 100.0 - 0.5 * u;
    value = -90.0 + u * u + 3.0 * (v * v) + 0.1 * (u * u * v);
}

// Minus the profile log-likelihood (n/2) ln RSS of y = b1 b2 x / (1 + b2 x)
// on 14 observations of monomolecular adsorption, in (b1 / 1000, b2 * 1000).
void adsorption(std::span<const double> p, double& value) {
    static constexpr std::array<std::array<double, 2>, 14> data = {{
        {10.07, 77.6},
        {14.73, 114.9},
        {17.94, 141.1},
        {23.93, 190.8},
        {29.61, 239.9},
        {35.18, 289.0},
        {40.02, 332.8},
        {44.82, 378.4},
        {50.76, 434.8},
        {55.05, 477.3},
        {61.01, 536.8},
        {66.40, 593.1},
        {75.47, 689.1},
        {81.78, 760.0},
    }};
    const double b1 = p[0] * 1000.0;
    const double b2 = p[1] / 1000.0;
    double rss = 0.0;
    for (const auto& [y, x] : data) {
        const double r = y - b1 * b2 * x / (1.0 + b2 * x);
        rss += r * r;
    }
    value = 7.0 * std::log(rss);
}

void run_minimise(benchmark::State& state, void (*function)(std::span<const double>, double&),
                  std::array<double, 2> start) {
    const int print_every = static_cast<int>(state.range(0));
    NoFaultsExpected faults;
    FormatWriter writer(faults);
    StringSink sink;
    FormattedMinimiserReport report(MinimiserReport{writer, sink});
    long evaluations = 0;
    const Objective objective = [&](std::span<const double> p, double& value) {
        ++evaluations;
        function(p, value);
    };
    const std::array<double, 2> step{1.0E-4, 1.0E-4};
    const MinimiserSettings settings{.max_evals = 50000,
                                     .print_every = print_every,
                                     .stop_tol = 1.0E-6,
                                     .check_every = 10,
                                     .fit_quadratic = true,
                                     .min_rise = 1.0E-6};
    std::size_t report_bytes = 0;
    for (auto _ : state) {
        sink.text.clear();
        MinimiserResult result = minimise(objective, start, step, settings, &report);
        benchmark::DoNotOptimize(result);
        report_bytes = sink.text.size();
    }
    state.counters["evaluations_per_call"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
    state.counters["report_bytes"] = static_cast<double>(report_bytes);
}

void BM_MinimiseValley(benchmark::State& state) { run_minimise(state, valley, {0.15, 0.05}); }
void BM_MinimiseAdsorption(benchmark::State& state) { run_minimise(state, adsorption, {0.45, 0.3}); }

BENCHMARK(BM_MinimiseValley)->Arg(1)->Arg(-1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimiseAdsorption)->Arg(1)->Arg(-1)->Unit(benchmark::kMicrosecond);

}  // namespace
