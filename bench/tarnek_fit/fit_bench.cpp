// tarnek-fit's work in process: one data set from its text to its reports,
// and a batch of generated data sets on one thread and on several.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <tbb/task_arena.h>

#include "generated_data_sets.hpp"
#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/analysis/interval_estimates.hpp"
#include "tarnek_fit/analysis/two_series.hpp"
#include "tarnek_fit/command_line/batch.hpp"
#include "tarnek_fit/input/read_input.hpp"
#include "tarnek_fit/reports/json_report.hpp"
#include "tarnek_fit/reports/text_report.hpp"

namespace {

using namespace tarnek;

// The analysis without the profile intervals (--no-intervals), which have
// their own benchmark below.
FitOptions without_intervals() {
    FitOptions options;
    options.intervals = false;
    return options;
}

// From the text of an observation file to the text report.
void BM_OneDataSetReadToReport(benchmark::State& state) {
    // The text is made once, before the timed loop. Its doubles are printed with 17 significant
    // digits, enough for each to read back as the same value, so the fit sees the numbers that
    // were generated.
    const std::string text = bench::as_observation_file(bench::generated_data_sets(1)[0]);
    for (auto _ : state) {
        const std::vector<InputDataSet> sets = read_data_sets("set.dat", text);
        const DataSetFit fit = analyse_data_set(sets[0].name, sets[0].observations, without_intervals());
        std::string report = format_text_report(fit);
        benchmark::DoNotOptimize(report);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneDataSetReadToReport)->Unit(benchmark::kMicrosecond);

// Starts from observations already in memory, so its distance from BM_OneDataSetReadToReport is
// the cost of parsing and of formatting the report.
void BM_OneDataSetAnalysis(benchmark::State& state) {
    const InputDataSet set = bench::generated_data_sets(1)[0];
    for (auto _ : state) {
        DataSetFit fit = analyse_data_set(set.name, set.observations, without_intervals());
        benchmark::DoNotOptimize(fit);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneDataSetAnalysis)->Unit(benchmark::kMicrosecond);

void BM_ReadObservationFile(benchmark::State& state) {
    const std::string text = bench::as_observation_file(bench::generated_data_sets(1)[0]);
    for (auto _ : state) benchmark::DoNotOptimize(read_data_sets("set.dat", text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadObservationFile)->Unit(benchmark::kMicrosecond);

void BM_OneDataSetTextReport(benchmark::State& state) {
    const InputDataSet set = bench::generated_data_sets(1)[0];
    const DataSetFit fit = analyse_data_set(set.name, set.observations, without_intervals());
    for (auto _ : state) benchmark::DoNotOptimize(format_text_report(fit));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneDataSetTextReport)->Unit(benchmark::kMicrosecond);

void BM_OneDataSetJson(benchmark::State& state) {
    const InputDataSet set = bench::generated_data_sets(1)[0];
    // Unlike the text report's fit, this one keeps the default options, so the intervals are
    // computed here, before timing starts.
    const std::vector<DataSetFit> fits{analyse_data_set(set.name, set.observations, FitOptions{})};
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string json = format_json(fits, {}, "bench");
        // Overwritten rather than summed: `fits` doesn't change, so one pass's size stands for
        // them all and is multiplied by the number of passes below. A document of 2,000 bytes over
        // 500 passes counts as 1,000,000 bytes.
        bytes = json.size();
        benchmark::DoNotOptimize(json);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_OneDataSetJson)->Unit(benchmark::kMicrosecond);

// The profile intervals of A, B, K and P for one data set, on this thread.
void BM_ProfileIntervalsOfOneDataSet(benchmark::State& state) {
    const InputDataSet set = bench::generated_data_sets(1)[0];
    FitOptions without;
    without.intervals = false;
    // Fitted without intervals so that add_intervals has them all still to find in the loop.
    const DataSetFit fit = analyse_data_set(set.name, set.observations, without);
    const TwoSeries series = split_series(set.observations);
    for (auto _ : state) {
        // A fresh copy gives each pass the same starting fit, with no intervals from the pass
        // before; the copying is timed too.
        DataSetFit copy = fit;
        // `model2` is dereferenced unchecked, so this needs a data set to which model 2 could be
        // fitted.
        benchmark::DoNotOptimize(add_intervals(series, fit.model2->log_lik, std::nullopt, FitOptions{}, copy));
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileIntervalsOfOneDataSet)->Unit(benchmark::kMicrosecond);

// --bootstrap 999 on one data set, both tests, on `threads` threads.
void BM_Bootstrap999OfOneDataSet(benchmark::State& state) {
    const InputDataSet set = bench::generated_data_sets(1)[0];
    FitOptions options;
    options.intervals = false;
    options.bootstrap = 999;
    // The arena's limit includes the calling thread: at 1 it works alone, at 8 up to seven workers
    // join it. TBB work is held to that limit only if started inside `execute`.
    tbb::task_arena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        arena.execute([&] {
            DataSetFit fit = analyse_data_set(set.name, set.observations, options);
            benchmark::DoNotOptimize(fit);
        });
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time is needed here because the library otherwise goes by the main thread's processor time,
// which leaves out what the workers do.
BENCHMARK(BM_Bootstrap999OfOneDataSet)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// --bootstrap 999 with the profile intervals: the replicates' profile
// deviances and the calibrated intervals besides, on one thread.
void BM_Bootstrap999WithCalibratedIntervals(benchmark::State& state) {
    const InputDataSet set = bench::generated_data_sets(1)[0];
    FitOptions options;
    options.bootstrap = 999;
    tbb::task_arena arena(1);
    for (auto _ : state) {
        arena.execute([&] {
            DataSetFit fit = analyse_data_set(set.name, set.observations, options);
            benchmark::DoNotOptimize(fit);
        });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Bootstrap999WithCalibratedIntervals)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchOfGeneratedDataSets(benchmark::State& state) {
    // The sets are drawn in order from one fixed seed, so the first is the same set that the
    // single-set benchmarks use.
    const std::vector<InputDataSet> sets = bench::generated_data_sets(10000);
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<DataSetFit> fits = analyse_batch(sets, without_intervals(), threads);
        benchmark::DoNotOptimize(fits);
    }
    // An item is a data set, not a pass: 3 passes count as 30,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sets.size()));
    // kIsRate divides the value by the elapsed time, giving data sets per second per thread. Two
    // passes on 4 threads in 0.5 s give 20,000 / 4 / 0.5 = 10,000. With perfect scaling the figure
    // stays level as threads are added.
    state.counters["per_core"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(sets.size()) / threads,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchOfGeneratedDataSets)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
