// tarnek-fit's work in process: one data set from its text to its reports,
// and a batch of generated data sets on one thread and on several.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fit/analyse_data_set.hpp"
#include "fit_cli/batch.hpp"
#include "fit_input/read_input.hpp"
#include "fit_output/json_report.hpp"
#include "fit_output/text_report.hpp"
#include "generated_data_sets.hpp"

namespace {

using namespace tarnek;

// From the text of an observation file to the text report.
void BM_OneDataSetReadToReport(benchmark::State& state) {
    // The observation text is built once, ahead of the loop, so generating the data set is not
    // timed; each pass repeats the parsing, the analysis and the formatting from the same string.
    const std::string text = bench::as_observation_file(bench::generated_data_sets(1)[0]);
    for (auto _ : state) {
        const std::vector<InputDataSet> sets = read_data_sets("set.dat", text);
        const DataSetFit fit = analyse_data_set(sets[0].name, sets[0].observations, {});
        std::string report = format_text_report(fit);
        benchmark::DoNotOptimize(report);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneDataSetReadToReport)->Unit(benchmark::kMicrosecond);

// The analysis step alone: the set is used as generated, with no text to parse and no report to
// format.
void BM_OneDataSetAnalysis(benchmark::State& state) {
    const InputDataSet set = bench::generated_data_sets(1)[0];
    for (auto _ : state) {
        DataSetFit fit = analyse_data_set(set.name, set.observations, {});
        benchmark::DoNotOptimize(fit);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneDataSetAnalysis)->Unit(benchmark::kMicrosecond);

void BM_OneDataSetJson(benchmark::State& state) {
    const InputDataSet set = bench::generated_data_sets(1)[0];
    // The fit is made once before the loop, so each pass times only format_json on a one-element
    // vector.
    const std::vector<DataSetFit> fits{analyse_data_set(set.name, set.observations, {})};
    for (auto _ : state) {
        std::string json = format_json(fits, {}, "bench");
        benchmark::DoNotOptimize(json);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneDataSetJson)->Unit(benchmark::kMicrosecond);

void BM_BatchOfGeneratedDataSets(benchmark::State& state) {
    const std::vector<InputDataSet> sets = bench::generated_data_sets(10000);
    // The argument is handed to analyse_batch as its thread count; the benchmark loop itself stays
    // on one thread.
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<DataSetFit> fits = analyse_batch(sets, {}, threads);
        benchmark::DoNotOptimize(fits);
    }
    // An item is a data set, not a batch: 3 iterations count as 30000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sets.size()));
    // kIsRate divides by the elapsed time, so 10000 sets in one second on 2 threads show as 5000
    // per second.
    state.counters["per_core"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(sets.size()) / threads,
        benchmark::Counter::kIsRate);
}
// Without UseRealTime the rates would rest on the CPU time of the calling thread, which leaves out
// work done on other threads.
BENCHMARK(BM_BatchOfGeneratedDataSets)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
