// Cost of the model family: one evaluation of each objective on a full set of
// 80 observations, and the run's whole stage of three fits on the example data.

#include <array>
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/faults/fault.hpp"
#include "core/minimiser/minimise.hpp"
#include "core/models/objectives.hpp"
#include "tarnek/minimiser_report/formatted_report.hpp"
#include "tarnek/record_format/format_writer.hpp"
#include "tarnek/record_format/record_sink.hpp"
#include "tarnek/run/fit_settings.hpp"
#include "tarnek/run/observation_set.hpp"

namespace {

using namespace tarnek;

// The benchmark data never make a logarithm fault; should one occur, the
// evaluation simply goes on.
class IgnoreFaults final : public FaultReporter {
public:
    void report_fault(const Fault&) override {}
};

// Michaelis-Menten data near B = 0.12, K = 0.08 with a total production of
// about 0.95, with a small deterministic scatter.
ObservationSet full_observation_set() {
    ObservationSet set;
    for (int i = 0; i < ObservationSet::capacity; ++i) {
        const double conc = 0.005 * static_cast<double>(1 + (i / 2) % 20) * (1.0 + (i / 40));
        const double f = 0.12 * conc / (0.08 + conc);
        const double scatter = 0.002 * static_cast<double>((i * 7) % 5 - 2);
        Observation& o = set.obs[static_cast<std::size_t>(i)];
        o.conc = conc;
        if (i % 2 == 0) {
            o.rate = 0.95 - f + scatter;
            o.carbon_type = 12;
        } else {
            o.rate = f + scatter;
            o.carbon_type = 13;
        }
    }
    set.n_obs = ObservationSet::capacity;
    return set;
}

using ObjectiveFn = void (*)(std::span<const Observation>, FaultReporter&, std::span<const double>, double&);

void run_objective(benchmark::State& state, ObjectiveFn objective) {
    const ObservationSet set = full_observation_set();
    const std::span<const Observation> data = set.view();
    IgnoreFaults faults;
    std::array<double, 2> params{0.15, 0.05};
    double value = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(params.data());
        objective(data, faults, params, value);
        benchmark::DoNotOptimize(value);
    }
    state.SetLabel("one evaluation, 80 observations");
}

void BM_objective_model1(benchmark::State& state) { run_objective(state, objective_model1); }
void BM_objective_model2(benchmark::State& state) { run_objective(state, objective_model2); }
void BM_objective_model3(benchmark::State& state) { run_objective(state, objective_model3); }

BENCHMARK(BM_objective_model1);
BENCHMARK(BM_objective_model2);
BENCHMARK(BM_objective_model3);

// Keeps the minimiser's report records in memory.
class MemoryReport final : public RecordSink {
public:
    void put_record(std::string_view record) override { records.emplace_back(record); }
    std::string_view file_name() const override { return {}; }

    std::vector<std::string> records;
};

// The example observation file: three values per line.
ObservationSet example_observations() {
    ObservationSet set;
    std::ifstream in(TARNEK_EXAMPLES "/ch4mm.dat");
    Observation o;
    while (set.n_obs < ObservationSet::capacity && in >> o.conc >> o.rate >> o.carbon_type) {
        set.obs[static_cast<std::size_t>(set.n_obs)] = o;
        set.n_obs = set.n_obs + 1;
    }
    return set;
}

// The three fits of a run, model 1, model 3, model 2, each from the guidance
// starting values (0.15, 0.05) with the run's settings, reporting every
// evaluation into memory.
void BM_three_fit_stage(benchmark::State& state) {
    const ObservationSet set = example_observations();
    if (set.n_obs != 32) {
        state.SkipWithError("examples/ch4mm.dat should hold 32 observations");
        return;
    }
    const std::span<const Observation> data = set.view();
    IgnoreFaults faults;
    FormatWriter writer(faults);
    MemoryReport sink;
    FormattedMinimiserReport report(MinimiserReport{writer, sink});
    const std::array<ObjectiveFn, 3> fits{objective_model1, objective_model3, objective_model2};
    const std::array<double, fit_n_params> start{0.15, 0.05};
    const std::array<double, fit_n_params> step{fit_initial_step, fit_initial_step};
    std::size_t records = 0;
    for (auto _ : state) {
        sink.records.clear();
        for (ObjectiveFn model : fits) {
            const Objective objective = [data, &faults, model](std::span<const double> point, double& value) {
                model(data, faults, point, value);
            };
            MinimiserResult result = minimise(objective, start, step, fit_settings, &report);
            benchmark::DoNotOptimize(result);
        }
        records = sink.records.size();
    }
    state.SetLabel("three fits of 32 observations, " + std::to_string(records) + " report records");
}

BENCHMARK(BM_three_fit_stage)->Unit(benchmark::kMicrosecond);

}  // namespace
