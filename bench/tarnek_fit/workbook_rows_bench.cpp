// The share of one data set that a worker formats for the workbook: its
// rows of every sheet, with their columns' facts.

#include <benchmark/benchmark.h>

#include "generated_data_sets.hpp"
#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/workbook/workbook_rows.hpp"

namespace {

using namespace tarnek;

// A generated data set of 32 observations with its profile intervals and
// profile curves, as a report with figures has them.
DataSetFit analysed_data_set() {
    const InputDataSet set = bench::generated_data_sets(1)[0];
    FitOptions options;
    options.profile_curves = true;
    return analyse_data_set(set.name, set.observations, options);
}

void BM_OneDataSetWorkbookRows(benchmark::State& state) {
    const DataSetFit fit = analysed_data_set();
    for (auto _ : state) {
        WorkbookRows rows = workbook_rows(fit);
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneDataSetWorkbookRows)->Unit(benchmark::kMicrosecond);

}  // namespace
