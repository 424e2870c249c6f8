// A family of ten generated data sets compared under every default
// hypothesis (K, P and the curve) with the shared estimates' intervals and
// without the pairwise tests, on this thread.

#include <vector>

#include <benchmark/benchmark.h>

#include "generated_data_sets.hpp"
#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/analysis/family_comparison.hpp"

namespace {

using namespace tarnek;

std::vector<ComparisonMember> family_of(std::size_t count) {
    std::vector<ComparisonMember> members;
    for (const InputDataSet& set : bench::generated_data_sets(count)) {
        const DataSetFit fit = analyse_data_set(set.name, set.observations, FitOptions{});
        members.push_back(comparison_member(fit, set.observations));
    }
    return members;
}

void BM_FamilyOfTenEveryDefaultHypothesis(benchmark::State& state) {
    const std::vector<ComparisonMember> members = family_of(10);
    for (auto _ : state) {
        std::vector<Comparison> found = compare_family("family", members, ComparisonOptions{});
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FamilyOfTenEveryDefaultHypothesis)->Unit(benchmark::kMillisecond);

// Each default hypothesis alone, to see where the time goes.
void BM_FamilyOfTenOneHypothesis(benchmark::State& state) {
    const std::vector<ComparisonMember> members = family_of(10);
    ComparisonOptions options;
    options.hypotheses = {all_hypotheses[static_cast<std::size_t>(state.range(0))]};
    for (auto _ : state) {
        std::vector<Comparison> found = compare_family("family", members, options);
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(std::string(name(options.hypotheses[0])));
}
BENCHMARK(BM_FamilyOfTenOneHypothesis)
    ->Arg(static_cast<int>(Hypothesis::K))
    ->Arg(static_cast<int>(Hypothesis::P))
    ->Arg(static_cast<int>(Hypothesis::curve))
    ->Unit(benchmark::kMillisecond);

}  // namespace
