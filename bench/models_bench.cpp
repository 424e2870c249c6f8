// Cost of the model objectives: one evaluation each on a full set of 80
// observations (40 per series, the series interleaved).

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "models/objectives.hpp"
#include "models/observation_set.hpp"
#include "recordio/fault.hpp"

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

using ObjectiveFn = void (*)(const ObservationSet&, FaultReporter&, std::span<const double>,
                             double&);

void run_objective(benchmark::State& state, ObjectiveFn objective) {
    const ObservationSet data = full_observation_set();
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

}  // namespace
